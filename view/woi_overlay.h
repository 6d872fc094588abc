#pragma once
// CWOI: the window of interest, the search zone the user moves and resizes
// over the picture. The configured window it shows and every rectangle a
// drag leaves are mirrored into m_rcWoi, which the configuration writer
// sends to the sensor.
#include "overlay.h"

struct ImageRect;

// Hit codes of the window of interest: its corners, edges and centre handle.
enum WoiHit {
    WOI_HIT_LEFT = 10,
    WOI_HIT_TOP_LEFT = 11,
    WOI_HIT_TOP = 12,
    WOI_HIT_TOP_RIGHT = 13,
    WOI_HIT_RIGHT = 14,
    WOI_HIT_BOTTOM_RIGHT = 15,
    WOI_HIT_BOTTOM = 16,
    WOI_HIT_BOTTOM_LEFT = 17,
    WOI_HIT_CENTRE = 18,
};

class CWOI : public COverlay {
public:
    static constexpr int kLabelId = 7910;
    static constexpr int kLabelPixelHeight = 24;
    static constexpr int kHitTolerance = 5;
    static constexpr int kCentreHalf = 4;  // the centre square reaches 4 pixels each side

    CWOI(const OverlayEnv& env, int id);

    int HitTest(int* outId, int x, int y) const override;
    // 1 drawn; 0 invisible; -14090 no painter; -14091 the label failed (no frame drawn).
    int Draw(QPainter* painter) override;

    bool IsValid(int x1, int y1, int x2, int y2) const;
    void SetClamped(int x1, int y1, int x2, int y2);
    // 0, or -1 when not valid (nothing stored).
    int Set(int x1, int y1, int x2, int y2);
    // As Set, for a drag of the window's edges or corners: an edge dragged
    // out past the picture's border stops at it; m_rcWoi takes the
    // rectangle as the configuration holds it (StoreDragged).
    int Resize(int x1, int y1, int x2, int y2);
    // As Set, for a reading's search window: shown, never taken into m_rcWoi
    // (the configured window stays what the configuration holds).
    int SetShown(int x1, int y1, int x2, int y2);
    // The dragged rectangle, as the configuration holds it (start with
    // Held()), pushed back inside the configuration's 0..639 x 0..479
    // keeping its size, into m_rcWoi; drawn as a configured window is (a
    // left or top edge at 0 at 1). 0, or -14092 when the result is outside
    // or below the minimum size (nothing stored). startWidth is the width
    // when the drag started (-1: the dragged rectangle's width).
    int Move(int x1, int y1, int x2, int y2, int startWidth = -1);
    // The window as the configuration holds it: an edge that m_rcWoi's edge
    // shows clamped into the picture has m_rcWoi's value (a left edge drawn
    // at 1 may be 0 or -5), any other its drawn one, at the left or top
    // border (drawn at 1) the border, 0. What a move starts from, so the
    // configuration's size is the one kept.
    ImageRect Held() const;

    void SetLabelShown(bool shown) { m_bLabelShown = shown; }
    bool labelShown() const { return m_bLabelShown; }
    int x1() const { return m_x1; }
    int y1() const { return m_y1; }
    int x2() const { return m_x2; }
    int y2() const { return m_y2; }
    const QString& label() const { return m_strLabel; }

private:
    void Store(int x1, int y1, int x2, int y2, bool mirror);
    // A resize's step: shown as given; into m_rcWoi an edge at the picture's
    // left or top border (drawn at 1) as 0, the border, as right and bottom
    // are 639 and 479 there, and an edge the step left where it is shown as
    // Held() has it (a left edge at 0 stays 0 while the top moves, one at -5
    // stays -5).
    void StoreDragged(int x1, int y1, int x2, int y2);

    bool m_bLabelShown = false;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QString m_strLabel;
    int m_nMinWidth = 30;
    int m_nMinHeight = 30;
    QFont m_font;
};
