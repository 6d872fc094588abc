// A Paste of a copied configuration whose "xmlCopyConfig" gets no reply: the
// box tells what happened to the call (the sensor closed the connection at
// once, or said nothing until the call's bound), one box only, and the
// window back to disconnected behind it. The command bound is shortened to
// 1.5 s, so the silent call ends in a moment. The same for the Copy's own
// call, the window's direct read of the configuration's trigger settings.
#include "config_window_fixture.h"

#include <QMessageBox>
#include <functional>

#include "short_limits.h"

namespace vt::test {
namespace {

constexpr int kPasteButton = 1059;

struct LostCopy {
    const char* name;
    vt::sim::MethodFaults fault;  // on "xmlCopyConfig"
    int text;                     // the box's string
};
void PrintTo(const LostCopy& c, std::ostream* out) {
    *out << c.name;
}

struct LostReplyCauses : ConfigWindowTest, ::testing::WithParamInterface<LostCopy> {
    void TearDown() override {
        sensor.server.releaseHeld();
        ConfigWindowTest::TearDown();
    }
    // Before the fixture connects: a command's bound a twentieth.
    ShortBounds bounds{1.0 / 20.0};
};

TEST_P(LostReplyCauses, ThePastesBoxTellsWhatHappenedToTheCall) {
    const LostCopy& c = GetParam();
    Select(Config(1));
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(manager->clipboardIsCopy());
    Select(Root());
    sensor.server.setFaults("xmlCopyConfig", c.fault);
    AnswerNameDialog("Alpha 2", 12);
    // The box as the operator sees it, over the window still showing the paste.
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        QMessageBox box(r.icon, r.caption, r.text, QMessageBox::Ok, window.get());
        box.show();
        SaveScreenshot(box, (std::string("lost_copy_box_") + c.name).c_str());
    });
    Button(kPasteButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 20000)) << "nothing said";
    ASSERT_TRUE(Idle());
    SaveScreenshot(*window, (std::string("lost_copy_") + c.name).c_str());
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_EQ(Messages()[0], window->text(c.text));
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_EQ(sensor.server.countCalls("xmlCopyConfig"), 1u) << "sent again";

    // The heartbeat's word on the lost sensor finds the window reset: no second box.
    notify->OnSensorNotify(SN_CONNECTION_LOST, 0);
    EXPECT_EQ(Messages().size(), 1);
}

TEST_P(LostReplyCauses, TheCopysBoxTellsWhatHappenedToItsCheck) {
    const LostCopy& c = GetParam();
    const std::size_t checks = sensor.server.countCalls("xmlGetInfoConfig");
    sensor.server.setFaults("xmlGetInfoConfig", c.fault);
    Select(Config(1));
    Key(Qt::Key_C, Qt::ControlModifier);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 20000)) << "nothing said";
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_EQ(Messages()[0], window->text(c.text));
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_EQ(sensor.server.countCalls("xmlGetInfoConfig"), checks + 1) << "sent again";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LostReplyCauses,
    ::testing::Values(LostCopy{"Closed", vt::sim::MethodFaults{.closeWithoutReply = true, .times = 1}, 6089},
                      LostCopy{"Silent", vt::sim::MethodFaults{.hold = true, .times = 1}, 6005}),
    [](const ::testing::TestParamInfo<LostCopy>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::test
