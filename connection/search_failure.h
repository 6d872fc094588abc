#pragma once
// The boxes of a network search that gave no sensor because it could not
// run: its sockets did not open, or the discovery library refused to start
// it. They say why, and never that no sensor was found: that would send the
// operator looking at the network instead of at this computer.
class ErrorHost;
class QWidget;

// A warning over owner naming the library's code and its reason.
void ShowSearchFailure(ErrorHost& host, QWidget* owner, int status);

// After a search for a DHCP sensor by its MAC address that found no address:
// "not found in the scan zones" (6081) when the search ran, else why it
// could not.
void ShowMacLookupFailure(ErrorHost& host, QWidget* owner, int status);
