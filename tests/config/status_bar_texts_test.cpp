// The status bar's texts in the program's whole window against the
// simulated sensor: each shows whole in the window an operator sees (its
// fixed 1024 x 738 layout, as a 1280 x 900 screen shows it), the longest
// code-type name beside the sensor, every editor page and the largest
// reading count, in English and German.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QStatusBar>
#include <limits>

#include "core/code_types.h"
#include "gui_test_support.h"
#include "window/menu_table.h"

#undef slots

namespace {

using StatusBarTexts = vt::test::EditorWindowTest;
using vt::test::Page;

constexpr int kItemCodeType = 32;

// The code type whose name takes the most room in the status bar's font.
int WidestCodeType(CVarnisDatamatrixDlg& window) {
    const QFontMetrics metrics = window.statusPane(4)->fontMetrics();
    int widest = 0;
    for (int type = 0; type < kCodeTypeCount; ++type)
        if (metrics.horizontalAdvance(window.text(CodeTypeStringId(type))) >
            metrics.horizontalAdvance(window.text(CodeTypeStringId(widest))))
            widest = type;
    return widest;
}

// Every part with a text shows all of it, inside the bar.
void ExpectEveryPartWhole(CVarnisDatamatrixDlg& window) {
    QApplication::processEvents();  // the bar lays its parts out anew
    auto* bar = qobject_cast<QStatusBar*>(window.statusPane(0)->parentWidget());
    ASSERT_NE(bar, nullptr);
    for (int part = 1; part < 8; ++part) {
        const QLabel* pane = window.statusPane(part);
        if (pane->text().isEmpty()) continue;
        const int needed = pane->fontMetrics().horizontalAdvance(pane->text());
        EXPECT_GE(pane->contentsRect().width(), needed)
            << "part " << part << " \"" << pane->text().toStdString() << "\"";
        EXPECT_LE(pane->geometry().right(), bar->rect().right()) << "part " << part;
    }
}

TEST_F(StatusBarTexts, EveryPartShowsItsTextWholeOnEveryPage) {
    const int widest = WidestCodeType(*window);
    const QString name = window->text(CodeTypeStringId(widest));
    Seed({{kItemCodeType, widest}});
    Connect();
    EditExisting();
    EXPECT_EQ(window->size(), QSize(1024, 738));
    EXPECT_EQ(window->statusPane(4)->text(), name);
    for (int language : {MenuIds::kLanguageBase + 9, MenuIds::kLanguageBase + 7}) {
        window->action(language)->trigger();
        for (Page page : {vt::test::kCodeDefinition, vt::test::kProcessInterface, vt::test::kFunctionTest,
                          vt::test::kImageQuality}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", page " << page);
            ASSERT_NO_FATAL_FAILURE(Click(page));
            if (page == vt::test::kFunctionTest) {
                // The most readings the sensor can count, as its statistics bring them.
                state().m_nTotalReadings = std::numeric_limits<int>::max();
                window->dialogControl().Apply();
                EXPECT_TRUE(
                    window->statusPane(7)->text().endsWith(QString::number(state().m_nTotalReadings)));
            }
            EXPECT_EQ(window->statusPane(4)->text(), name);
            ASSERT_NO_FATAL_FAILURE(ExpectEveryPartWhole(*window));
            if (page == vt::test::kFunctionTest)
                SaveScreenshot(*window, language == MenuIds::kLanguageBase + 9
                                            ? "status_bar_function_test"
                                            : "status_bar_function_test_german");
        }
    }
}

}  // namespace
