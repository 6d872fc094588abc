// Leaving the program (the main window's close box, Alt+F4 where the window
// manager takes it, or File > Exit) in the program's whole window against
// the simulated sensor, with an edit of the image-quality page open and part
// of it still waiting to be written: the operator is asked before the edit
// is lost.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "codedef/image/config_image_qty_param.h"
#include "codedef/image/config_img_quality.h"
#include "core/exposure_steps.h"
#include "window/menu_table.h"

#undef slots

namespace vt::test {
namespace {

constexpr int kItemExposure = 5;

struct CloseQuestion : EditorWindowTest {
    CConfigImageQtyParam& params() {
        return *dynamic_cast<CConfigImgQuality&>(*window->panels().imageQuality).parameters();
    }
    // Five steps of the exposure bar by its arrow key: one write, half a
    // second after the last, as for the bar's arrow clicks.
    void FiveArrowSteps() {
        QScrollBar* bar = params().scrollBar();
        bar->setFocus();
        for (int i = 0; i < 5; ++i) QTest::keyClick(bar, Qt::Key_Right);
    }
    int StoredExposure() {
        return sensor.model.access([&](vt::sim::SensorData& d) {
            XmlRpc::XmlRpcValue v = d.slots[0].data.parameters.configData[kItemExposure];
            return v.getType() == XmlRpc::XmlRpcValue::TypeInt ? int(v) : -9999;
        });
    }
    static int Exposure(int position) {
        ExposureTable table{};
        BuildExposureTable(table);
        return static_cast<int>(table[static_cast<std::size_t>(position)]);
    }
    // The close as the window manager asks it; true when the window took it.
    bool CloseFromTheWindowManager() {
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        return close.isAccepted();
    }
};

// How the operator leaves the program: the window's close box (the close
// the window manager asks for) or File > Exit.
struct LeaveRoad {
    const char* name;
    bool closeBox;
};
void PrintTo(const LeaveRoad& road, std::ostream* os) {
    *os << road.name;
}

struct LeaveWithAnOpenEdit : CloseQuestion, ::testing::WithParamInterface<LeaveRoad> {
    // Leaves by the case's road; true when the window took it (Exit's menu
    // entry: the window went).
    bool Leave() {
        if (GetParam().closeBox) return CloseFromTheWindowManager();
        ChooseFromFileMenu(MenuIds::kExit);
        return !window->isVisible();
    }
};

// With an edit open (values written to the sensor, five exposure steps
// waiting to be written), leaving asks what Escape asks: leave the
// configuration without saving (6006), No the default, in place of Exit's
// question. The program's end drops the whole edit at the sensor; it used
// to ask only "close the program?", Yes the default, and the edit was gone
// without a word. No keeps the window, the editor and the edit, which is
// then written; Yes, given after the operator has read the question a
// while, ends the program as Exit does, nothing more asked. A second close
// while the question is open asks nothing more.
TEST_P(LeaveWithAnOpenEdit, AsksToLeaveTheEditUnsavedFirst) {
    Seed({{kItemExposure, 500}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(EditExisting());
    ASSERT_EQ(state().m_nWizardStep, 7);
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);

    FiveArrowSteps();
    ASSERT_TRUE(params().writePending());
    prompt.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(Leave());
    ASSERT_EQ(prompt.messages().size(), 1) << prompt.messages().value(1).text.toStdString();
    EXPECT_EQ(prompt.messages()[0].text, window->text(6006));
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Question);
    EXPECT_EQ(prompt.messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(prompt.messages()[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(state().m_bLeaving);
    EXPECT_TRUE(state().m_bEditorOpen);
    EXPECT_EQ(state().m_nWizardStep, 7);
    EXPECT_TRUE(params().writePending()) << "the edit was dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !params().writePending(); }, 5000));
    ASSERT_TRUE(Idle());
    const int kept = params().scrollBar()->value();
    EXPECT_EQ(StoredExposure(), Exposure(kept));
    EXPECT_TRUE(FileMenuOpens()) << "the window is not free";
    SaveScreenshot(*window, "leave_edit_no_keeps_the_editor");  // what the operator sees after No

    prompt.clear();
    FiveArrowSteps();
    ASSERT_TRUE(params().writePending());
    prompt.setMessageHook([&](const RecordingPrompt::Request& asked) {
        // The box as the operator reads it (with VT_SCREENSHOT_DIR).
        QMessageBox shown(asked.icon, asked.caption, asked.text, asked.buttons, window.get());
        shown.setDefaultButton(asked.defaultButton);
        shown.show();
        SaveScreenshot(shown,
                       GetParam().closeBox ? "leave_edit_question_on_close" : "leave_edit_question_on_exit");
        shown.hide();
        // Read for longer than the edit's half second: its write goes out meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !params().writePending(); }, 5000));
        CloseFromTheWindowManager();  // the question is open: asks nothing more
    });
    prompt.queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(Leave());
    prompt.setMessageHook({});
    ASSERT_EQ(prompt.messages().size(), 1) << prompt.messages().value(1).text.toStdString();
    EXPECT_EQ(prompt.messages()[0].text, window->text(6006));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StoredExposure(), Exposure(kept + 5));
}

INSTANTIATE_TEST_SUITE_P(Roads, LeaveWithAnOpenEdit,
                         ::testing::Values(LeaveRoad{"theCloseBox", true}, LeaveRoad{"fileExit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an edit open (the configuration tree), the close asks Exit's own
// question, Yes the default: nothing is lost but the connection.
TEST_F(CloseQuestion, WithoutAnEditOpenTheCloseAsksExitsQuestion) {
    Seed({{kItemExposure, 500}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(EditExisting());
    prompt.queueAnswer(QMessageBox::Yes);  // Escape's question: the edit is left unsaved
    QTest::mouseClick(window->wizardButton(1027), Qt::LeftButton);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(state().m_nWizardStep, 8);
    prompt.clear();
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);

    prompt.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(CloseFromTheWindowManager());
    EXPECT_TRUE(window->isVisible());
    prompt.queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(CloseFromTheWindowManager());
    ASSERT_EQ(prompt.messages().size(), 2);
    for (const auto& asked : prompt.messages()) {
        EXPECT_EQ(asked.text, window->text(6041));
        EXPECT_EQ(asked.defaultButton, QMessageBox::NoButton);  // the box's own: Yes
    }
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace vt::test
