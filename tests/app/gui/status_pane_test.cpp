// A status-bar part asks for the sizes a plain label of its settings would
// give it for the same text, whichever way it measures the text.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <functional>

#include "window/status_pane.h"

namespace {

using Fit = StatusPane::Fit;

// A name for the failure trace and a change applied in the same way to the pane and to the plain
// label.
struct Setting {
    const char* name;
    std::function<void(QLabel&)> apply;
};

// The sizes the part asks for, from a plain label's own measure of the text.
struct Expected {
    QSize hint, minimumHint;
};
// An empty text counts as width 0. With a part width of 120, a text 80 wide gives a hint width of
// 120, and a text 200 wide gives 200. The minimum width is max(part, text) only for GrowsToText;
// otherwise it is the text width alone. Both heights are the label's own hints.
Expected FromLabel(const QLabel& label, int partWidth, Fit fit) {
    const int text = label.text().isEmpty() ? 0 : label.sizeHint().width();
    const int minimum = fit == Fit::GrowsToText ? std::max(partWidth, text) : text;
    return {{std::max(partWidth, text), label.sizeHint().height()},
            {minimum, label.minimumSizeHint().height()}};
}

TEST(StatusPane, AsksForThePlainLabelsSizesOfEachText) {
    const QString texts[] = {QString(),
                             QStringLiteral("Readings 0"),
                             QStringLiteral("Readings 1234567"),
                             QStringLiteral("  Sensor VT-2000  [Version 1.2.3]"),
                             QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                             QStringLiteral("two\nlines"),
                             QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12"),
                             QStringLiteral("<b>rich</b> text"),
                             QStringLiteral("&Mnemonic")};
    const Setting settings[] = {
        {"as made", [](QLabel&) {}},
        {"margin", [](QLabel& l) { l.setMargin(3); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(4, 1, 7, 2); }},
        {"indent", [](QLabel& l) { l.setIndent(5); }},
        {"right and centred", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"frame", [](QLabel& l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); }},
        {"word wrap", [](QLabel& l) { l.setWordWrap(true); }},
        {"large font",
         [](QLabel& l) {
             QFont font = l.font();
             font.setPixelSize(23);
             l.setFont(font);
         }},
        {"minimum size", [](QLabel& l) { l.setMinimumSize(40, 30); }},
        {"selectable", [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
    };
    // Every fit is paired with every setting, each on a fresh pane and label sized 120. Under
    // Fixed the label is also fixed at 120 wide to match the part.
    for (const Fit fit : {Fit::Fixed, Fit::GrowsToText, Fit::GivesWay})
        for (const Setting& setting : settings) {
            StatusPane pane(120, fit, nullptr);
            QLabel label;
            if (fit == Fit::Fixed) label.setFixedWidth(120);
            // The pane is a QLabel, so the same setting reaches both widgets.
            setting.apply(pane);
            setting.apply(label);
            // Each text after the one before, as a part's texts follow each other.
            for (const QString& text : texts) {
                SCOPED_TRACE(testing::Message() << setting.name << ", fit " << int(fit) << ", text '"
                                                << text.toStdString() << "'");
                pane.setText(text);
                label.setText(text);
                // Recomputed for each text, because the label's hints change with every setText.
                const Expected expected = FromLabel(label, 120, fit);
                EXPECT_EQ(pane.sizeHint(), expected.hint);
                EXPECT_EQ(pane.minimumSizeHint(), expected.minimumHint);
            }
        }
}

// A change of font or margin with the same text is measured anew.
TEST(StatusPane, SameTextMeasuredAgainAfterItsLookChanges) {
    StatusPane pane(10, Fit::GivesWay, nullptr);
    QLabel label;
    pane.setText(QStringLiteral("Readings 42"));
    label.setText(pane.text());
    const QSize before = pane.sizeHint();
    QFont font = pane.font();
    // pixelSize() is -1 when the font is sized in points, so 30 is used in that case instead of
    // doubling.
    font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 30);
    // Both widgets get the same font and margin, so the label stays the reference for the pane.
    for (QLabel* l : {static_cast<QLabel*>(&pane), &label}) {
        l->setFont(font);
        l->setMargin(6);
    }
    // A size cached for the unchanged text would fail here, since only the look changed.
    EXPECT_NE(pane.sizeHint(), before);
    EXPECT_EQ(pane.sizeHint(), FromLabel(label, 10, Fit::GivesWay).hint);
}

}  // namespace
