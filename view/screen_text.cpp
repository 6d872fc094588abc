/*
 * Keeps one overlay line of text: the setters store the text, a point within 640 by 480 and two
 * colours, and Draw paints them in the label font only while the overlay is visible.
 */
#include "screen_text.h"

#include <QPainter>

#include "image_view_codes.h"

CScreenText::CScreenText(const OverlayEnv& env, int id)
    : COverlay(env, id, OVERLAY_SCREEN_TEXT, 0), m_font(env.labelFont(kFontPixelHeight)) {}

int CScreenText::SetText(const QString& text) {
    m_strText = text;
    return 0;
}

// A rejected point leaves the old position in place; 640 and 480 themselves still pass.
int CScreenText::SetPosition(int x, int y) {
    // Compared unsigned, so a negative coordinate is outside too.
    if (static_cast<unsigned>(x) > 640u || static_cast<unsigned>(y) > 480u) return kErrScreenTextPosition;
    m_x = x;
    m_y = y;
    return 0;
}

void CScreenText::SetColours(std::uint32_t text, std::uint32_t background) {
    m_crTextColour = text;
    m_crBackground = background;
}

int CScreenText::Draw(QPainter* painter) {
    if (!m_bVisible) return 0;
    if (!painter) return kErrScreenTextNoPainter;
    if (!painter->isActive()) return kErrScreenTextDraw;
    // Saving and restoring keeps this font, pen and background mode out of any overlay drawn after
    // this one.
    painter->save();
    painter->setFont(m_font);
    painter->setBackgroundMode(m_bTransparent ? Qt::TransparentMode : Qt::OpaqueMode);
    painter->setBackground(FromColorRef(m_crBackground));
    painter->setPen(FromColorRef(m_crTextColour));
    DrawLabel(*painter, QPoint(m_x, m_y), m_strText);
    painter->restore();
    return 0;
}
