#pragma once

struct ViewHost;

// The window leaves zoom mode whole: the whole picture, the scroll bars and
// the zoom tool all go.
void LeaveZoom(const ViewHost& host);

// Images switched off in the monitor or service panel, or nothing left to
// show: the picture goes back to the placeholder, unzoomed, without any mark
// (code boxes, search zone, caption: they belong to the picture), and the
// zoom buttons go off.
void ShowPlaceholderPicture(const ViewHost& host);
