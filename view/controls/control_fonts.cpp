/*
 * Chooses a font pixel size whose line height fits a cell height, and gives the primary screen's
 * scale against 96 dpi.
 */
#include "control_fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

QFont fontForCellHeight(int cellHeight, int weight, const QString& face, bool italic) {
    QFont font(face.isEmpty() ? QString::fromLatin1(kDefaultFace) : face);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    int pixels = cellHeight > 1 ? cellHeight : 1;
    font.setPixelSize(pixels);
    // Steps down one pixel until the height fits or 1 is reached: if 16 px measured 19, then 15,
    // 14 and so on are tried.
    while (pixels > 1 && QFontMetrics(font).height() > cellHeight) {
        font.setPixelSize(--pixels);
    }
    return font;
}

double screenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1.0;
    return screen->logicalDotsPerInchX() / 96.0;
}
