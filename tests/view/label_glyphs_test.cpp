// The overlays' labels drawn from kept glyphs give drawText's own pixels,
// wherever the picture is zoomed to, and texts drawText lays out otherwise
// still go to it.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <functional>
#include <vector>

#include "view/label_glyphs.h"

namespace {

QImage Blank() {
    QImage image(520, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QFont Bold(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Bold);
    return font;
}

// What a label's overlay sets before it draws.
void Prepare(QPainter& painter, const QTransform& zoom, const QFont& font, Qt::BGMode mode) {
    painter.setTransform(zoom);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 0));
    painter.setBackground(QColor(0, 0, 128));
    painter.setBackgroundMode(mode);
}

QImage ByDrawText(const QTransform& zoom, const QFont& font, Qt::BGMode mode, QPoint at,
                  const QString& text) {
    QImage image = Blank();
    QPainter painter(&image);
    Prepare(painter, zoom, font, mode);
    painter.drawText(at + QPoint(0, painter.fontMetrics().ascent()), text);
    return image;
}

QImage ByGlyphs(LabelGlyphs& labels, const QTransform& zoom, const QFont& font, Qt::BGMode mode, QPoint at,
                const QString& text) {
    QImage image = Blank();
    QPainter painter(&image);
    Prepare(painter, zoom, font, mode);
    labels.draw(painter, at, text);
    return image;
}

const std::vector<QTransform>& Zooms() {
    static const std::vector<QTransform> zooms = {
        QTransform(),
        QTransform::fromScale(0.75, 0.75),  // a sensor picture in the picture's area
        QTransform::fromScale(1.5, 1.5),    // a live frame in it
        QTransform::fromScale(2, 2).translate(-40, -30),
        QTransform::fromScale(3, 3).translate(-100, -60),
        QTransform::fromScale(0.75, 0.75).translate(0.5, 0),  // half a pixel off
    };
    return zooms;
}

TEST(LabelGlyphs, GivesDrawTextsOwnPixels) {
    const std::vector<QString> texts = {
        "01",     "17",         "100",   "Search area", "Reading 12: 3 codes, 98.50 %", "Zone d'évaluation",
        "Fläche", "  spaced  ", "日本語"};
    const std::vector<QPoint> places = {{10, 10}, {301, 177}, {-20, 380}, {0, 0}};
    LabelGlyphs labels;
    for (const int pixels : {13, 20}) {
        for (const QString& text : texts) {
            for (const QPoint& at : places) {
                for (std::size_t z = 0; z < Zooms().size(); ++z) {
                    const QFont font = Bold(pixels);
                    const QImage expected = ByDrawText(Zooms()[z], font, Qt::TransparentMode, at, text);
                    // Laid out anew the first time, then drawn from what was kept.
                    for (int time = 0; time < 2; ++time)
                        EXPECT_EQ(ByGlyphs(labels, Zooms()[z], font, Qt::TransparentMode, at, text), expected)
                            << text.toStdString() << " at " << at.x() << "," << at.y() << " zoom " << z
                            << " size " << pixels << " time " << time;
                }
            }
        }
    }
    // Drawn from kept glyphs, not handed to drawText.
    EXPECT_GT(labels.kept(), 0u);
    EXPECT_LE(labels.kept(), LabelGlyphs::kKept);
}

// Texts drawText lays out otherwise, and an opaque background, which only
// drawText fills: those go to it, and nothing is kept for them.
TEST(LabelGlyphs, LeavesOtherTextsToDrawText) {
    struct Case {
        const char* name;
        QString text;
        Qt::BGMode mode;
        std::function<void(QFont&)> decorate;
    };
    const std::vector<Case> cases = {
        {"opaque background", "01", Qt::OpaqueMode, nullptr},
        {"right to left", QString::fromUtf8("שלום 12"), Qt::TransparentMode, nullptr},
        {"tab", "a\tb", Qt::TransparentMode, nullptr},
        {"line break", "a\nb", Qt::TransparentMode, nullptr},
        {"underlined", "01", Qt::TransparentMode, [](QFont& f) { f.setUnderline(true); }},
    };
    for (const Case& c : cases) {
        QFont font = Bold(20);
        if (c.decorate) c.decorate(font);
        LabelGlyphs labels;
        const QTransform zoom = QTransform::fromScale(0.75, 0.75);
        EXPECT_EQ(ByGlyphs(labels, zoom, font, c.mode, {40, 50}, c.text),
                  ByDrawText(zoom, font, c.mode, {40, 50}, c.text))
            << c.name;
        EXPECT_EQ(labels.kept(), 0u) << c.name;
    }
}

// A new font or text is laid out anew, and the kept texts stay few.
TEST(LabelGlyphs, KeepsEachTextAndFontApartAndFew) {
    LabelGlyphs labels;
    const QTransform zoom = QTransform::fromScale(0.75, 0.75);
    QFont light = Bold(20);
    light.setWeight(QFont::Normal);
    EXPECT_EQ(ByGlyphs(labels, zoom, Bold(20), Qt::TransparentMode, {40, 50}, "01"),
              ByDrawText(zoom, Bold(20), Qt::TransparentMode, {40, 50}, "01"));
    EXPECT_EQ(ByGlyphs(labels, zoom, light, Qt::TransparentMode, {40, 50}, "01"),
              ByDrawText(zoom, light, Qt::TransparentMode, {40, 50}, "01"));
    EXPECT_EQ(labels.kept(), 2u);
    for (int i = 0; i < 200; ++i)
        ByGlyphs(labels, zoom, Bold(20), Qt::TransparentMode, {40, 50}, QString::number(i));
    EXPECT_EQ(labels.kept(), LabelGlyphs::kKept);
    EXPECT_EQ(ByGlyphs(labels, zoom, Bold(20), Qt::TransparentMode, {40, 50}, "7"),
              ByDrawText(zoom, Bold(20), Qt::TransparentMode, {40, 50}, "7"));
}

}  // namespace
