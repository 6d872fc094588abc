// The spin arrows over a buddy edit: positions, the display form, clicks at
// the bounds, and numbers that stay locale-free.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "controls/num_spin_ctrl.h"
#include "gui_test_env.h"

namespace {

// edit is declared before spin, so it is constructed first and destroyed last, outliving the spin
// that holds a pointer to it as buddy.
struct Spin {
    QLineEdit edit;
    CNumSpinCtrl spin;
    Spin(const QString& text, double min, double max, double step, int decimals = -1, bool wrap = false) {
        edit.setText(text);
        spin.setBuddy(&edit);
        spin.setWrap(wrap);
        spin.SetDecimals(decimals);
        // SetRangeAndStep comes last; the position checks below expect it to reflect the buddy's
        // starting text.
        spin.SetRangeAndStep(min, max, step);
    }
};

TEST(NumSpinCtrl, PositionsFollowRangeAndStep) {
    struct Case {
        double min, max, step;
        int positions;
    };
    // Expected counts: 10/0.1 gives 100, 1e6/1 is capped at 32767, 10/3 truncates to 3, the
    // reversed range 10..0 still gives 10, and a step of -0.5 over 10 gives 20.
    for (const Case& c : {Case{0, 10, 0.1, 100}, Case{0, 1e6, 1, 32767}, Case{0, 10, 3, 3},
                          Case{10, 0, 1, 10}, Case{-5, 5, -0.5, 20}}) {
        Spin s(QStringLiteral("0"), c.min, c.max, c.step);
        EXPECT_EQ(s.spin.positions(), c.positions) << c.min << ".." << c.max << " step " << c.step;
    }
}

TEST(NumSpinCtrl, StepZeroKeepsRangeAndPosition) {
    Spin s(QStringLiteral("4"), 0, 10, 1);
    ASSERT_EQ(s.spin.positions(), 10);
    ASSERT_EQ(s.spin.position(), 4);
    s.edit.setText(QStringLiteral("9"));
    // A zero step stores the new maximum and step but leaves the position count and position as
    // they were; the buddy's new text 9 is not read.
    s.spin.SetRangeAndStep(0, 1000, 0);
    EXPECT_EQ(s.spin.positions(), 10);
    EXPECT_EQ(s.spin.position(), 4);
    EXPECT_EQ(s.spin.maxValue(), 1000);
    EXPECT_EQ(s.spin.step(), 0);
}

TEST(NumSpinCtrl, PositionFromValueRoundsHalfUpAndClamps) {
    Spin s(QStringLiteral("0"), 0, 10, 0.1);
    struct Case {
        double value;
        int position;
    };
    for (const Case& c :
         {Case{2.25, 23}, Case{2.24, 22}, Case{-3, 0}, Case{11, 100}, Case{10, 100}, Case{0, 0}}) {
        s.spin.SetPositionFromValue(c.value);
        EXPECT_EQ(s.spin.position(), c.position) << c.value;
    }
    // An empty range 5..5 is expected to put the value at position 0.
    Spin flat(QStringLiteral("0"), 5, 5, 1);
    flat.spin.SetPositionFromValue(5);
    EXPECT_EQ(flat.spin.position(), 0);
}

struct FormatCase {
    int decimals;
    double value;
    const char* text;
};

void expectFormats(const std::vector<FormatCase>& cases) {
    // One control serves every case, so each SetDecimals must fully replace the previous setting.
    CNumSpinCtrl spin;
    for (const FormatCase& c : cases) {
        spin.SetDecimals(c.decimals);
        EXPECT_EQ(spin.FormatValue(c.value).toStdString(), c.text)
            << c.value << " with " << c.decimals << " decimals";
    }
}

// The exponent keeps two digits at least, as the C runtime writes it here
// ("1e-07"; other runtimes write three).
const std::vector<FormatCase> kFormats{{2, 1.5, "1.5"},
                                       {2, 2, "2"},
                                       {2, 2.25, "2.25"},
                                       {2, 1e-7, "1e-07"},
                                       {2, 1.5e-7, "1.5e-07"},
                                       {2, 100, "100"},
                                       {1, 10.04, "10"},
                                       {2, -0.5, "-0.5"},
                                       {3, 0.1 + 0.2, "0.3"},
                                       {0, 7, "7"},
                                       {-1, 1234567, "1.23457e+06"},
                                       {-1, 0.1, "0.1"},
                                       {-1, 2.5, "2.5"},
                                       {2, 2.5e6, "2.5e+06"},
                                       {2, 250000, "250000"},
                                       {2, 1.23456e7, "1.23e+07"}};

TEST(NumSpinCtrl, FormatsLikeTheGeneralAndFixedForms) {
    // With 2 decimals, 2.25 stays fixed while 1.23456e7 becomes 1.23e+07 and 1e-7 becomes 1e-07;
    // 10.04 with 1 decimal rounds to 10 and trailing zeros are dropped; -1 gives the general form,
    // so 1234567 shows as 1.23457e+06.
    expectFormats(kFormats);
}

TEST(NumSpinCtrl, ReadsTheBuddyLikeTheCRuntimeInTheCLocale) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c :
         {Case{"2.5", 2.5}, Case{"  3.5kg", 3.5}, Case{"+2", 2}, Case{"-2e1", -20}, Case{"1,5", 1},
          Case{"abc", 0}, Case{"", 0}, Case{"-", 0}, Case{"1e", 1}, Case{".5", 0.5}, Case{"+-1", 0}}) {
        EXPECT_EQ(readLeadingNumber(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    }
    // Without a buddy GetValue reads 0 and stepBy has nowhere to write, so the value stays 0.
    CNumSpinCtrl alone;
    EXPECT_EQ(alone.GetValue(), 0.0);
    alone.stepBy(1);  // no buddy: nothing to write
    EXPECT_EQ(alone.GetValue(), 0.0);
}

TEST(NumSpinCtrl, ClicksStopOrWrapAtTheBounds) {
    struct Case {
        const char* start;
        double min, max, step;
        bool wrap;
        int delta;
        const char* after;
    };
    // Each case sets the buddy text, steps once and checks the text: without wrap a step past a
    // bound stops there, with wrap it jumps to the other bound; 9.0001 + 1 overshoots 10, so it
    // wraps to 0 or stops at 10.
    const Case cases[] = {
        {"9", 0, 10, 1, false, 1, "10"},
        {"10", 0, 10, 1, false, 1, "10"},
        {"10", 0, 10, 1, true, 1, "0"},
        {"0", 0, 10, 1, false, -1, "0"},
        {"0", 0, 10, 1, true, -1, "10"},
        {"9.0001", 0, 10, 1, true, 1, "0"},
        {"9.0001", 0, 10, 1, false, 1, "10"},
        // Within 1e-9 relative of the bound counts as inside, wrap or not.
        {"9.000000005", 0, 10, 1, true, 1, "10"},
        // ... and at least 1e-9 absolute near zero.
        {"0.9999999995", 0, 10, 1, true, -1, "-5e-10"},
        {"0.9999999", 0, 10, 1, true, -1, "10"},
        {"0.9", 0, 1, 0.1, false, 1, "1"},
        {"abc", 0, 10, 1, false, 1, "1"},
        {"abc", 0, 10, 1, false, -1, "0"},
        {"-4.5", -5, 5, 0.5, false, -1, "-5"},
    };
    for (const Case& c : cases) {
        // Unreadable text counts as 0, so up gives 1 and down stays at 0; 0.9999999995 - 1 lands
        // at -5e-10, inside the 1e-9 tolerance below 0, so it is written unclamped instead of
        // wrapping.
        Spin s(QString::fromUtf8(c.start), c.min, c.max, c.step, -1, c.wrap);
        s.spin.stepBy(c.delta);
        EXPECT_EQ(s.edit.text().toStdString(), c.after)
            << c.start << (c.delta > 0 ? " up" : " down") << (c.wrap ? " wrapping" : "");
    }
}

TEST(NumSpinCtrl, ArrowsStepTheBuddyAndTellTheParent) {
    // Range 0..3 with step 0.25 gives 12 positions and 1.5 starts at 6; two decimals make 1.75
    // print in fixed form.
    Spin s(QStringLiteral("1.5"), 0, 3, 0.25, 2);
    QSignalSpy deltas(&s.spin, &CNumSpinCtrl::deltaPos);
    // The arrows are found by object name, so renaming the up and down buttons breaks this test.
    auto* up = s.spin.findChild<QToolButton*>(QStringLiteral("up"));
    auto* down = s.spin.findChild<QToolButton*>(QStringLiteral("down"));
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    s.spin.show();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(s.edit.text(), QStringLiteral("1.75"));
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(s.edit.text(), QStringLiteral("1.25"));
    // Each click emits deltaPos once, +1 for up and -1 for down; after up, down, down the position
    // is 6 + 1 - 1 - 1 = 5.
    ASSERT_EQ(deltas.count(), 3);
    EXPECT_EQ(deltas[0][0].toInt(), 1);
    EXPECT_EQ(deltas[2][0].toInt(), -1);
    EXPECT_EQ(s.spin.position(), 5);  // 1.5 sat at 6 of 12
}

TEST(NumSpinCtrl, OwnPositionWrapsWithTheValue) {
    // The spin's own position wraps with the value: 10 is position 10 of 10, up wraps both to 0,
    // and down wraps back to 10.
    Spin s(QStringLiteral("10"), 0, 10, 1, -1, true);
    ASSERT_EQ(s.spin.position(), 10);
    s.spin.stepBy(1);
    EXPECT_EQ(s.spin.position(), 0);
    s.spin.stepBy(-1);
    EXPECT_EQ(s.spin.position(), 10);
}

// Qt sets the C runtime's locale from the environment: a German user must
// still see and type "1.5".
TEST(NumSpinCtrl, NumbersStayLocaleFreeUnderACommaLocale) {
    // The switch lasts only for this scope; the destructor resets LC_NUMERIC and Qt's default to C
    // for the tests that follow.
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    RecordProperty("locale", comma.name());
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    // Proving the runtime now writes a comma makes the checks below meaningful; without it they
    // would pass even if no locale had changed.
    ASSERT_STREQ(printed, "1,5") << "the C runtime should now write a comma";

    // The same table must come out unchanged, so formatting does not follow the C runtime's
    // decimal point.
    expectFormats(kFormats);
    Spin s(QStringLiteral("1.5"), 0, 3, 0.25, 2);
    EXPECT_EQ(s.spin.GetValue(), 1.5);
    EXPECT_EQ(s.spin.position(), 6);
    s.spin.stepBy(1);
    EXPECT_EQ(s.edit.text(), QStringLiteral("1.75"));
    // A comma is still no decimal point for the control: 1,5 reads as 1, as in the C locale.
    s.edit.setText(QStringLiteral("1,5"));
    EXPECT_EQ(s.spin.GetValue(), 1.0);
}

}  // namespace
