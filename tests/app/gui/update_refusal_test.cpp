// The software update through File > "Update sensor software" against a
// sensor that checks the image it receives: each image it refuses is said
// with the sensor's reason, the progress dialog closes, and the window is
// left disconnected and free, as after every update; a good image updates.
#include "window_roads_fixture.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "program/lock_update_features.h"
#include "sim/update_image.h"
#include "update/software_update.h"
#include "window/menu_table.h"

namespace {

using vt::sim::UpdateImageInfo;

struct UpdateRefusalTest : vt::test::WindowRoadsFixture {};

TEST_F(UpdateRefusalTest, EachImageTheSensorRefusesIsSaidWithItsReason) {
    LockAndUpdateFeatures features(*window, *notify);
    features.update->setOwnTimer(false);
    QTemporaryDir dir;
    // One payload for every image built here, so the built cases differ only in the information
    // field each one changes.
    const std::string software(300000, 'S');
    // Starts from the information vt::sim::updateImageInfo derives for the payload, lets `change`
    // alter one field, then builds the image from that altered information and the same payload.
    const auto image = [&](const std::function<void(UpdateImageInfo&)>& change) {
        UpdateImageInfo info = vt::sim::updateImageInfo(software);
        change(info);
        return vt::sim::updateImage(info, software);
    };
    // The fixed seed gives the same 2 MB of noise on every run; each byte is the low 8 bits of one
    // draw.
    std::mt19937 random(11);
    std::string noise(2 * 1024 * 1024, '\0');
    for (char& b : noise) b = static_cast<char>(random() & 0xFF);
    // A good image with its last 1000 bytes dropped; the case expects the sensor's size complaint,
    // code 14.
    std::string cut = vt::sim::updateImage(software);
    cut.resize(cut.size() - 1000);
    struct Case {
        const char* what;
        std::string bytes;
        int code;  // 0: updated
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"2 MB of random bytes", noise, 6, "Update file not valid"},
        {"a picture renamed", "BM" + software, 6, "Update file not valid"},
        {"information that does not parse",
         std::string(vt::sim::kUpdateImageMark) + "<update><size>\n" + software, 7,
         "Failure parsing the XML information"},
        {"no CRC32", image([](UpdateImageInfo& i) { i.crc32.clear(); }), 11,
         "Could not calculate the CRC32 of the image file"},
        {"a wrong CRC32", image([](UpdateImageInfo& i) { i.crc32 = "00000000"; }), 12,
         "Update defined CRC32 value is not correct"},
        {"no size", image([](UpdateImageInfo& i) { i.size.clear(); }), 13,
         "Could not read image file size information"},
        {"cut short", cut, 14, "Update defined image file size is not correct"},
        {"for another sensor", image([](UpdateImageInfo& i) { i.sensor = "K5-1D"; }), 15,
         "Update file is not valid for this sensor type"},
        {"a good image", vt::sim::updateImage(software), 0, nullptr},
    };
    // Each case is a whole road: connect, choose the update from the File menu, wait, then check
    // the window is left disconnected and free, which the next case's ConnectToOverview needs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(dir.filePath("sensor.swu"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes.data(), qint64(c.bytes.size()));
        file.close();
        ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
        // Drops the connect's messages, so `said` holds only what the update shows.
        prompt.clear();
        prompt.setFileAnswer(file.fileName());
        // Taken before the menu is chosen, so the wait needs one more handled update than earlier
        // cases left, not a total.
        const int updates = Count(CMD_UPDATE_SOFTWARE);
        ChooseFromFileMenu(MenuIds::kUpdate);
        ASSERT_TRUE(WaitHandled(CMD_UPDATE_SOFTWARE, updates + 1));
        ASSERT_TRUE(Idle());
        const QList<RecordingPrompt::Request> said = prompt.messages();
        // On a wrong count the first message's text is printed to show what went wrong.
        ASSERT_EQ(said.size(), 2) << said.value(0).text.toStdString();  // the question, then the outcome
        if (c.code == 0) {
            EXPECT_EQ(said[1].text, window->text(6048));
        } else {
            // For the wrong-CRC32 case this is "[12] ", then text 6049, a space and "Update
            // defined CRC32 value is not correct".
            EXPECT_EQ(said[1].text,
                      QStringLiteral("[%1] %2 %3").arg(c.code).arg(window->text(6049), c.reason));
            EXPECT_EQ(said[1].icon, QMessageBox::Critical);
        }
        // The sensor recorded the file and its full size, so the refusal came from the sensor's
        // own checks and not from the window.
        const auto received = sensor.update.images();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().size(), c.bytes.size()) << "the file went whole: the sensor judged it";
        auto* progress = window->findChild<QDialog*>(QStringLiteral("CSensorUpdateMsg"));
        // The progress dialog may be destroyed or only hidden; either passes.
        EXPECT_TRUE(progress == nullptr || !progress->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Refused and good images must leave the same end state: no connection, no pending update,
        // Connect enabled.
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_FALSE(state().m_bUpdatePending);
        EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
        ExpectTableState();
    }
}

// The window disconnects before the image goes: from then on, while the
// sensor takes the image and while the result is read, the status bar says
// "Not connected" and Disconnect is off; so are Connect and the Connections
// menu's entry (the update still runs, the window is busy). After the
// result the window is free to connect again.
TEST_F(UpdateRefusalTest, TheWindowSaysDisconnectedWhileTheImageGoesAndItsResultIsRead) {
    LockAndUpdateFeatures features(*window, *notify);
    features.update->setOwnTimer(false);
    QTemporaryDir dir;
    QFile file(dir.filePath("sensor.swu"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string image = vt::sim::updateImage(std::string(100000, 'S'));
    file.write(image.data(), qint64(image.size()));
    file.close();
    ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
    ASSERT_EQ(window->statusPane(1)->text(), window->text(1004));
    prompt.clear();
    prompt.setFileAnswer(file.fileName());
    // The server holds the next xmlSWU call, once, until releaseHeld, so the checks below run
    // while the image is still being taken.
    sensor.server.setFaults("xmlSWU", vt::sim::MethodFaults{.hold = true, .times = 1});
    const auto expectDisconnected = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_EQ(window->statusPane(1)->text(), window->text(1005));
        EXPECT_FALSE(window->action(DialogIds::kDisconnect)->isEnabled());
        EXPECT_FALSE(window->action(DialogIds::kConnect)->isEnabled());
        EXPECT_FALSE(window->action(MenuIds::kConnect)->isEnabled());
        EXPECT_EQ(window->action(MenuIds::kConnect)->text(), window->text(310));
        ExpectTableState();
    };
    bool resultRead = false;
    // The hook sees every message shown; only the success message (text 6048) triggers the check,
    // while the result is on screen.
    prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
        if (box.text != window->text(6048)) return;
        resultRead = true;
        expectDisconnected("the result read");
    });
    const int updates = Count(CMD_UPDATE_SOFTWARE);
    ChooseFromFileMenu(MenuIds::kUpdate);
    // A held call means the image has reached the sensor and the window is waiting on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() > 0; }, 20000));
    expectDisconnected("the image going");
    // Busy although disconnected: the update still runs, which is why Connect stays off.
    EXPECT_TRUE(state().m_bBusy);
    SaveScreenshot(*window, "update_running_window_disconnected");
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_UPDATE_SOFTWARE, updates + 1));
    ASSERT_TRUE(Idle());
    // Cleared before the test's locals go, since the hook captures them by reference and the
    // prompt outlives this test.
    prompt.setMessageHook({});
    EXPECT_TRUE(resultRead);
    // After the result the status bar still says "Not connected" (text 1005), but Connect is
    // enabled again and Disconnect is not.
    EXPECT_EQ(window->statusPane(1)->text(), window->text(1005));
    EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
    EXPECT_FALSE(window->action(DialogIds::kDisconnect)->isEnabled());
    ExpectTableState();
}

}  // namespace
