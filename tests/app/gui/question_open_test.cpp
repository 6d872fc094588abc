// What a reply would show while a question of the operator's is open waits
// for the answer: the whole window against the simulated sensor, the reply
// let go by the sensor while the question is up.
#include "window_roads_fixture.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTreeWidget>

#include "config/config_manager.h"
#include "window/menu_table.h"

namespace {

struct QuestionOpenTest : vt::test::WindowRoadsFixture,
                          ::testing::WithParamInterface<QMessageBox::StandardButton> {
    // The overview with "Conf1" selected, and Info asked of it; the sensor
    // holds Info's reply back.
    void InfoHeld() {
        const vt::sim::SlotRef slot{0, "Conf1", -1};
        ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
        auto* manager = dynamic_cast<CConfigManager*>(window->panels().configManager.get());
        ASSERT_NE(manager, nullptr);
        QTreeWidgetItem* item = manager->tree()->itemOfConfig(1);
        ASSERT_NE(item, nullptr);
        manager->tree()->tree()->setCurrentItem(item);
        sensor.server.setFaults("xmlGetInfoConfig", vt::sim::MethodFaults{.hold = true, .times = 1});
        ASSERT_TRUE(window->RunCommand(MenuIds::kInfo));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() > 0; }, 10000));
        prompt.clear();
    }
    // The dialogs asked for so far.
    qsizetype Dialogs() const {
        return std::count_if(
            prompt.requests().begin(), prompt.requests().end(),
            [](const RecordingPrompt::Request& r) { return r.kind == RecordingPrompt::Kind::Dialog; });
    }
};

// Info's reply comes while File > Exit asks: no Info box over the question.
// No: the Info box comes after it, the window free. Yes: nothing more, the
// program ends.
TEST_P(QuestionOpenTest, InfosReplyWaitsForTheExitQuestionsAnswer) {
    const QMessageBox::StandardButton answer = GetParam();
    ASSERT_NO_FATAL_FAILURE(InfoHeld());
    const QString question = window->text(6041);
    bool heldUnderTheQuestion = false;
    qsizetype dialogsUnderTheQuestion = -1;
    prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
        if (box.text != question) return;
        sensor.server.releaseHeld();
        heldUnderTheQuestion = QTest::qWaitFor([&] { return notify->heldForAnswer() > 0; }, 10000);
        dialogsUnderTheQuestion = Dialogs();
    });
    prompt.queueAnswer(answer);
    std::string infoShown;
    prompt.setDialogHandler([&](QDialog& dialog) {
        infoShown = dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);
    ChooseFromFileMenu(MenuIds::kExit);
    prompt.setMessageHook({});

    ASSERT_TRUE(heldUnderTheQuestion) << "the reply never came";
    EXPECT_EQ(dialogsUnderTheQuestion, 0) << "a dialog opened over the question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return notify->heldForAnswer() == 0; }, 10000));
    const QList<RecordingPrompt::Request> asked = prompt.requests();
    if (answer == QMessageBox::Yes) {
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(window->isVisible());
        ASSERT_EQ(asked.size(), 1) << asked.value(1).text.toStdString();
        return;
    }
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ended.count(), 0);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_EQ(asked[1].kind, RecordingPrompt::Kind::Dialog);
    EXPECT_EQ(infoShown, "CConfigInfoDlg");
    EXPECT_FALSE(state().m_bLeaving);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectTableState();
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionOpenTest, ::testing::Values(QMessageBox::No, QMessageBox::Yes),
                         [](const auto& info) {
                             return std::string(info.param == QMessageBox::Yes ? "Yes" : "No");
                         });

}  // namespace
