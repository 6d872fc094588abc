// A settings file that stops taking changes while the program runs (made
// read-only, also for root): every change the file does not take is told
// in the one box that names the file, the change still holds for this run,
// and the file keeps its bytes. At exit the box comes before the window
// goes; a window that goes without closing says it on standard error.
#include "window_roads_fixture.h"

#include <QFile>
#include <QPushButton>

#include "controls/color_settings.h"
#include "controls/grid_ctrl.h"
#include "real_click.h"
#include "unwritable_file.h"
#include "window/colours.h"
#include "window/menu_table.h"

namespace {

constexpr int kNotSaved = 1098;
constexpr int kGerman = 7;

struct SettingsNotSavedTest : vt::test::WindowRoadsFixture {
    void SetUp() override {
        WindowRoadsFixture::SetUp();
        // The first start saved the default connection; this one preselects it.
        ASSERT_NO_FATAL_FAILURE(StartWindow());
        ASSERT_FALSE(window->lastConnection().isEmpty());
        file = window->settings().fileName();
        bytes = Read();
        ASSERT_FALSE(bytes.isEmpty());
    }
    const QString& File() const { return file; }
    QByteArray Read() const {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString NotSavedText() const { return window->text(kNotSaved).arg(QDir::toNativeSeparators(File())); }
    // The one box of the run, after the questions the change asked: a
    // warning that names the file.
    void ExpectToldOnce(int questions) {
        ASSERT_EQ(prompt.messages().size(), questions + 1);
        const RecordingPrompt::Request box = prompt.messages().last();
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.text, NotSavedText());
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(File())));
    }
    // Settings > Colour..., the region's colour changed, OK.
    void ChooseRegionColour(const QColor& colour) {
        prompt.setColourAnswer(colour);
        prompt.setDialogHandler(DialogHandler<CColorSettings>([](CColorSettings& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("id1058")), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
            return d.result();
        }));
        window->action(MenuIds::kColour)->trigger();
    }

    QString file;      // the settings file
    QByteArray bytes;  // the file as the start left it
};

// Each change through the window's own controls; afterwards the change
// holds for this run, and a second change says nothing more (the box said
// that every change is lost at the end).
TEST_F(SettingsNotSavedTest, AChangeTheFileDoesNotTakeIsToldInTheBoxNamingIt) {
    struct Case {
        const char* what;
        int questions;  // asked before the change is made
        std::function<void()> change;
        std::function<void()> holds;
    };
    const Case cases[] = {
        {"Settings > Colour...", 0, [&] { ChooseRegionColour(QColor(0x12, 0x34, 0x56)); },
         [&] {
             EXPECT_EQ(state().colours.regionColour, ToColorRef(QColor(0x12, 0x34, 0x56)));
             ChooseRegionColour(QColor(0x65, 0x43, 0x21));
             EXPECT_EQ(state().colours.regionColour, ToColorRef(QColor(0x65, 0x43, 0x21)));
         }},
        {"the saved connection deleted in the connection panel", 1,
         [&] {
             window->action(MenuIds::kIpAddress)->trigger();
             auto* remove = window->findChild<QPushButton*>(QStringLiteral("id1173"));
             ASSERT_TRUE(remove && remove->isEnabled());
             ClickAt(*remove);  // question 6011 answered Yes
         },
         [&] {
             auto* grid = window->findChild<CGridCtrl*>(QStringLiteral("id1025"));
             ASSERT_NE(grid, nullptr);
             EXPECT_EQ(grid->CountFilledRows(), 0);
             EXPECT_TRUE(window->lastConnection().isEmpty());
             // The status bar no longer names what Connect cannot reach.
             EXPECT_TRUE(window->statusPane(2)->text().isEmpty())
                 << window->statusPane(2)->text().toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window before wrote what it kept once the file took it again.
        ASSERT_NO_FATAL_FAILURE(StartWindow());
        bytes = Read();
        const vt::test::UnwritableFile locked(File().toStdString());
        if (!locked.made()) GTEST_SKIP() << "no file that takes nothing can be made here";
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_NO_FATAL_FAILURE(ExpectToldOnce(c.questions));
        ASSERT_NO_FATAL_FAILURE(c.holds());
        EXPECT_EQ(prompt.messages().size(), c.questions + 1) << "said once";
        EXPECT_EQ(Read(), bytes);
    }
}

// The language chosen in the menu is saved at exit: File > Exit, Yes, and
// the box names the file while the window is still there; then it goes.
TEST_F(SettingsNotSavedTest, TheLanguageNotSavedAtExitIsToldBeforeTheWindowGoes) {
    window->action(MenuIds::kLanguageBase + kGerman)->trigger();
    const vt::test::UnwritableFile locked(File().toStdString());
    if (!locked.made()) GTEST_SKIP() << "no file that takes nothing can be made here";
    bool shownAtTheBox = false;
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        if (r.text == NotSavedText()) shownAtTheBox = window->isVisible();
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(MenuIds::kExit));  // question 6041 answered Yes
    ASSERT_EQ(prompt.messages().size(), 2);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6041));
    EXPECT_EQ(prompt.messages()[1].text, NotSavedText());
    EXPECT_EQ(prompt.messages()[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(shownAtTheBox) << "the box came after the window went";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Read(), bytes);
}

// A window destroyed without closing (the program ended before its window
// closed) has no box to show: it says it on standard error, once.
TEST_F(SettingsNotSavedTest, AWindowGoingWithoutClosingSaysItOnStandardError) {
    window->action(MenuIds::kLanguageBase + kGerman)->trigger();
    const vt::test::UnwritableFile locked(File().toStdString());
    if (!locked.made()) GTEST_SKIP() << "no file that takes nothing can be made here";
    const QString said = NotSavedText();
    notify.reset();
    testing::internal::CaptureStderr();
    window.reset();
    const QString printed = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
    EXPECT_EQ(printed.count(said), 1) << printed.toStdString();
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(Read(), bytes);
}

}  // namespace
