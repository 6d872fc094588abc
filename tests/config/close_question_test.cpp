// The main window's close (its close box, Alt+F4 where the window manager
// takes it) in the program's whole window against the simulated sensor,
// with an edit of the image-quality page still waiting to be written: the
// close asks Exit's question.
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

// No keeps the window, the editor and its edit, which is then written; Yes,
// given after the operator has read the question a while, ends the
// program as Exit does: the edit waiting meanwhile has been written (the
// close used to end the program at once and the edit was lost). A second
// close while the question is open asks nothing more.
TEST_F(CloseQuestion, TheWindowsCloseAsksExitsQuestion) {
    Seed({{kItemExposure, 500}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(EditExisting());
    ASSERT_EQ(state().m_nWizardStep, 7);
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);

    FiveArrowSteps();
    ASSERT_TRUE(params().writePending());
    prompt.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(CloseFromTheWindowManager());
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6041));
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Question);
    EXPECT_EQ(prompt.messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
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

    prompt.clear();
    FiveArrowSteps();
    ASSERT_TRUE(params().writePending());
    prompt.setMessageHook([&](const RecordingPrompt::Request& asked) {
        // The box as the operator reads it (with VT_SCREENSHOT_DIR).
        QMessageBox shown(asked.icon, asked.caption, asked.text, asked.buttons, window.get());
        shown.show();
        SaveScreenshot(shown, "exit_question_on_close");
        shown.hide();
        // Read for longer than the edit's half second: its write goes out meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !params().writePending(); }, 5000));
        CloseFromTheWindowManager();  // the question is open: asks nothing more
    });
    EXPECT_TRUE(CloseFromTheWindowManager());
    prompt.setMessageHook({});
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6041));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StoredExposure(), Exposure(kept + 5));
}

}  // namespace
}  // namespace vt::test
