#include "label_glyphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

bool LabelGlyphs::Takes(const QPainter& painter, const QString& text) {
    if (painter.backgroundMode() == Qt::OpaqueMode || painter.layoutDirection() == Qt::RightToLeft)
        return false;
    const QFont& font = painter.font();
    if (font.underline() || font.overline() || font.strikeOut()) return false;
    // One line of left-to-right text, nothing for the bidirectional
    // ordering to turn round: such a text is laid out as drawText lays it.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        if (c.unicode() < 0x20) return false;
        switch (c.direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirWS:
            case QChar::DirON:
                return true;
            default:
                return false;
        }
    });
}

const LabelGlyphs::Laid& LabelGlyphs::LaidOut(const QPainter& painter, const QString& text) {
    const QFont& font = painter.font();  // resolved for the painter's device, as drawText uses it
    const auto found = std::find_if(laid_.begin(), laid_.end(),
                                    [&](const Laid& l) { return l.text == text && l.font == font; });
    if (found != laid_.end()) {
        std::rotate(found, found + 1, laid_.end());  // the latest used last, as the oldest go first
        return laid_.back();
    }
    if (laid_.size() >= kKept) laid_.erase(laid_.begin());
    Laid laid{text, font, QFontMetrics(font, painter.device()).ascent(), 0, {}};
    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    laid.lineAscent = line.ascent();
    laid.runs = layout.glyphRuns();
    laid_.push_back(std::move(laid));
    return laid_.back();
}

void LabelGlyphs::DrawWithPainter(QPainter& painter, const QPoint& topLeft, const QString& text) {
    painter.drawText(topLeft + QPoint(0, painter.fontMetrics().ascent()), text);
}

void LabelGlyphs::draw(QPainter& painter, const QPoint& topLeft, const QString& text) {
    if (text.isEmpty()) return;
    if (!Takes(painter, text)) {
        DrawWithPainter(painter, topLeft, text);
        return;
    }
    const Laid& laid = LaidOut(painter, text);
    // The runs' glyphs sit on the layout's baseline; drawText puts it at the whole-pixel ascent.
    const QPointF origin(topLeft.x(), topLeft.y() + laid.ascent - laid.lineAscent);
    for (const QGlyphRun& run : laid.runs) painter.drawGlyphRun(origin, run);
}
