#pragma once
// The overlays of a reading as the view shows one: the configured window of
// interest with its centre, ten code boxes (the eighth failed) and a
// caption. For the view's pixel tests and the paint benchmark.
#include <QString>

#include "core/main_dialog_state.h"
#include "view/bounding_box.h"
#include "view/direct_x.h"
#include "view/image_view_codes.h"
#include "view/screen_text.h"
#include "view/woi_rebuild.h"

namespace viewtest {

inline void AddReadingOverlays(CDirectX& view, MainDialogState& state) {
    state.m_rcWoi = {60, 60, 580, 420};
    state.m_bCodeDefinitionView = true;
    RebuildWoiOverlay(view, state.m_rcWoi, true, WoiShown::Configured);
    for (int i = 0; i < 10; ++i) {
        int id = 0;
        COverlay* overlay = nullptr;
        view.AddOverlay(OVERLAY_BOUNDING_BOX, &id, &overlay);
        const int x = 90 + (i % 5) * 100, y = 90 + (i / 5) * 150;
        static_cast<CBoundingBox*>(overlay)->SetCorners(x, y + 8, x + 60, y, x + 68, y + 60, x + 8, y + 68,
                                                        0);
        static_cast<CBoundingBox*>(overlay)->SetLabel(QString("%1").arg(i + 1, 2, 10, QChar('0')));
        view.SetOverlayStyle(id, i == 7 ? 5 : 4);
    }
    int id = 0;
    COverlay* overlay = nullptr;
    view.AddOverlay(OVERLAY_SCREEN_TEXT, &id, &overlay);
    static_cast<CScreenText*>(overlay)->SetText("Evaluation 14:03:27");
    static_cast<CScreenText*>(overlay)->SetPosition(10, 440);
}

}  // namespace viewtest
