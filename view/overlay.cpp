/*
 * Shared drawing helpers and pen setup for the overlays. Labels and lines go through the image
 * view's glyph and stroke caches when the environment supplies them, else straight to the painter.
 * ApplyStyle turns a style number into the pen and, for most styles, the text colour. The
 * constructor applies a style at once only for the window of interest and the base kind.
 */
#include "overlay.h"

#include <QPainter>

#include "core/graphics_colours.h"

QFont OverlayEnv::labelFont(int pixelHeight) const {
    QFont font;
    // An empty face string keeps the default family; the size is set in pixels, not points.
    const QString face = textOf(10002);
    if (!face.isEmpty()) font.setFamily(face);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Bold);
    return font;
}

void COverlay::DrawLabel(QPainter& painter, const QPoint& topLeft, const QString& text) const {
    if (env_.labels)
        env_.labels->draw(painter, topLeft, text);
    else
        LabelGlyphs::DrawWithPainter(painter, topLeft, text);
}

void COverlay::DrawLine(QPainter& painter, const QPen& pen, const QPoint* points, int count,
                        bool closed) const {
    if (env_.strokes)
        env_.strokes->draw(painter, pen, points, count, closed);
    else
        StrokeCache::DrawWithPainter(painter, pen, points, count, closed);
}

COverlay::COverlay(const OverlayEnv& env, int id, int kind, int style)
    : env_(env), m_nId(id), m_nStyle(style), m_nKind(kind) {
    // The window of interest and the base kind come with their pen; the others
    // get one when their creator styles them.
    if (kind == OVERLAY_WOI) ApplyStyle(3);
    if (kind == OVERLAY_BASE) ApplyStyle(7);
}

int COverlay::SetVisible(bool visible) {
    m_bVisible = visible;
    return 0;
}

int COverlay::SetStyle(int style) {
    ApplyStyle(style);
    return 0;
}

void COverlay::ApplyStyle(int style) {
    const GraphicsColours defaults;
    // Without colours from the view, a default-built GraphicsColours supplies them, so styles 3..5
    // still get a colour.
    const GraphicsColours& colours = env_.colours ? *env_.colours : defaults;
    int width = 0;
    std::uint32_t penColour = 0;
    bool textFollows = true;
    switch (style) {
        case 0:
        case 1:
        case 2:
            // Styles 0..2 keep the current m_nPenWidth and take colour value 0.
            width = m_nPenWidth;
            break;
        case 3:
            width = 2;
            penColour = colours.regionColour;
            break;
        case 4:
            width = 2;
            penColour = colours.passColour;
            break;
        case 5:
            width = 2;
            penColour = colours.failColour;
            break;
        // Styles 6 and 7 give a 1-pixel pen and leave m_crText as it was.
        case 6:
        case 7:
            width = 1;
            textFollows = false;
            break;
        default:
            return;
    }
    m_nStyle = style;
    m_pen = QPen(FromColorRef(penColour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    m_bHasPen = true;
    if (textFollows) m_crText = penColour;
}
