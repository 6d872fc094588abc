#pragma once
// The overlays' short texts (a code's number, the window of interest's
// name, a caption) laid out once for a text and font and drawn from their
// glyphs. Each reading makes its code boxes anew with the same few numbers,
// and shaping a label again on every paint cost more than drawing it.
// GUI thread only; held by the image view, so the fonts' glyphs it keeps go
// with the view, before the application.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

class QPainter;

class LabelGlyphs {
public:
    // As painter.drawText(topLeft + (0, the font's ascent), text) with the
    // painter's font and pen: the same pixels. Texts it does not take (more
    // than one line, tabs, right to left, an opaque background, a decorated
    // font) go to the painter itself.
    void draw(QPainter& painter, const QPoint& topLeft, const QString& text);
    // The same by the painter's own drawText.
    static void DrawWithPainter(QPainter& painter, const QPoint& topLeft, const QString& text);

    // Texts laid out and kept; at most kKept, the one used longest ago dropped first.
    std::size_t kept() const { return laid_.size(); }
    static constexpr std::size_t kKept = 128;  // a hundred code boxes, their captions

private:
    struct Laid {
        QString text;
        QFont font;
        int ascent = 0;      // QFontMetrics' whole pixels, where drawText's baseline goes
        qreal lineAscent{};  // the layout's, where its glyphs' baseline lies
        QList<QGlyphRun> runs;
    };
    static bool Takes(const QPainter& painter, const QString& text);
    const Laid& LaidOut(const QPainter& painter, const QString& text);

    std::vector<Laid> laid_;  // the latest used last
};
