// The splash screen, the About box, and the real message box of a question.
#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/about_dlg.h"
#include "dialogs/splash_screen.h"
#include "gui_test_support.h"
#include "resources/resource_libraries.h"
#include "services/prompt.h"
#include "services/recording_prompt.h"

namespace {

struct DialogsTest : ::testing::Test {
    void SetUp() override {
        resources.LoadResourceLibraries(lib.path());
        CLanguage languages;
        languages.ScanLanguageDlls(lib.path(), resources.definition(101));
        languages.SelectLanguage(9, {});
        ASSERT_EQ(resources.LoadLanguageLibrary(9, false, languages, prompt, nullptr), 9);
    }
    RecordingPrompt prompt;
    LibCopy lib;
    ResourceLibraries resources;
};

TEST_F(DialogsTest, SplashIgnoresEnterAndEscapeAndClosesItselfAfter150Ticks) {
    CSplashScreen splash(resources, nullptr, 1);
    QSignalSpy closed(&splash, &QDialog::finished);
    splash.show();
    auto* bar = splash.findChild<QProgressBar*>("id1002");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 150);
    EXPECT_LE(bar->value(), 2);
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    EXPECT_TRUE(splash.isVisible());
    SaveScreenshot(splash, "splash");
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(bar->value(), 150);  // the bar stops at its end; the tick after closes
    EXPECT_EQ(splash.result(), QDialog::Rejected);
}

TEST_F(DialogsTest, AboutBoxTextsAndLink) {
    CAboutDlg about(resources);
    about.show();
    // Common definition 302 is a single blank: no link.
    EXPECT_TRUE(about.linkTarget().isEmpty());
    EXPECT_FALSE(about.findChild<QLabel*>("id1206")->isVisible());
    EXPECT_EQ(about.findChild<QPushButton*>("id1")->text(), resources.text(9203));
    EXPECT_EQ(about.findChild<QPushButton*>("id1017")->text(), resources.text(933));
    EXPECT_EQ(about.findChild<QPlainTextEdit*>("id1208")->toPlainText(), resources.text(921));
    EXPECT_EQ(about.windowTitle(), "About Varnis Tarvel");
    EXPECT_FALSE(about.findChild<QLabel*>("id1018")->pixmap().isNull());
    SaveScreenshot(about, "about");
}

// The real box of a question: before a step that replaces or deletes,
// Enter (pressed out of habit) and Escape keep things as they are, and only
// a deliberate Yes goes on; any other Yes/No question keeps the box's own
// default, Yes. The box is shown and answered as the operator would.
TEST(QtPromptTest, EnterKeepsThingsBeforeADestructiveStep) {
    struct Case {
        const char* what;
        bool destructive;
        std::function<void(QMessageBox&)> answer;
        QMessageBox::StandardButton expected;
    };
    const auto key = [](Qt::Key k) { return [k](QMessageBox& box) { QTest::keyClick(&box, k); }; };
    const Case cases[] = {
        {"Enter", true, key(Qt::Key_Return), QMessageBox::No},
        {"Escape", true, key(Qt::Key_Escape), QMessageBox::No},
        {"a click on Yes", true, [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
         QMessageBox::Yes},
        {"Enter on another question", false, key(Qt::Key_Return), QMessageBox::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtPrompt prompt;
        QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                defaultSeen = box->standardButton(box->defaultButton());
                c.answer(*box);
            }
        });
        QMessageBox::StandardButton answer;
        if (c.destructive)
            answer = ConfirmDestructiveStep(prompt, nullptr, "Replace the files?", "Varnis Tarvel")
                         ? QMessageBox::Yes
                         : QMessageBox::No;
        else
            answer = static_cast<Prompt&>(prompt).message(nullptr, "Close the program?", "Varnis Tarvel",
                                                          QMessageBox::Question,
                                                          QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(answer, c.expected);
        // Another question sets none: the box's own choice is its accepting button.
        EXPECT_EQ(defaultSeen, c.destructive ? QMessageBox::No : QMessageBox::NoButton);
    }
}

}  // namespace
