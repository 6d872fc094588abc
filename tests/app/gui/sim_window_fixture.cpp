/*
 * Runs the main window against the simulated sensor and records, for each notification the window
 * handles, the command id in `handled` and its status in `statuses`, in the order they arrive. The
 * helpers post commands and then spin Qt's event loop until an id has been handled enough times.
 * Idle then waits until the window's state shows no outstanding commands and is not busy. Slot
 * contents are written through the simulator model before the window reads them. StartWindow must
 * run before any other helper.
 */
#include "sim_window_fixture.h"

#include <QTest>
#include <algorithm>

#include "text/text_codecs.h"
#include "window/lock_library.h"

// The simulator's member "slots" below, not Qt's keyword.
#undef slots

namespace vt::test {

vt::sim::SlotParameters& SlotRecords(vt::sim::SensorData& d, int index) {
    return d.slots[static_cast<std::size_t>(index)].data.parameters;
}

// `notify` is built on `*window`, so it is dropped before the window it refers to.
void SimWindowFixture::TearDown() {
    notify.reset();
    window.reset();
}

void SimWindowFixture::StartWindow(MainPanels panels) {
    ASSERT_TRUE(sensor.Start()) << sensor.error();
    window = std::make_unique<CVarnisDatamatrixDlg>(prompt, std::move(panels));
    window->setLockLibrary(MakeKeltrovLibrary());
    ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
    // The notifier exists only once OnInitDialog has returned Run. Its lambda captures `this`, so
    // the recorded ids build up over the whole test and are never cleared.
    notify = std::make_unique<CSensorNotify>(*window);
    QObject::connect(notify.get(), &CSensorNotify::notified, [this](int id, int status) {
        handled.push_back(id);
        statuses.push_back(status);
    });
    // The window's connect target becomes the simulator's server address and port.
    Utf8ToUtf16String(state().m_strConnectAddress, sensor.server.address());
    state().m_nConnectPort = sensor.server.port();
}

void SimWindowFixture::Post(int command) {
    // Setting the busy flag first makes Idle wait until the window itself clears it, not just
    // until no commands are outstanding.
    state().m_bBusy = 1;
    window->PostSensorCommand(command);
}

void SimWindowFixture::Connect() {
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_CONNECT));
}

void SimWindowFixture::ConnectToConfigurationList() {
    Post(CMD_CONNECT);
    // The single posted connect goes on to read the configuration list. On failure, the ids
    // handled so far and the prompt texts are printed.
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST))
        << ::testing::PrintToString(handled) << Texts().join("|").toStdString();
    ASSERT_TRUE(Idle());
}

void SimWindowFixture::ActivateMonitorConfiguration() {
    const vt::sim::SlotRef slot{0, "{Monitor}", -1};
    ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
    ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
    ASSERT_EQ(sensor.model.activateConfig(slot), vt::sim::kSimOk);
}

void SimWindowFixture::ConnectInMonitor(bool withConfiguration) {
    if (withConfiguration) {
        ASSERT_NO_FATAL_FAILURE(ActivateMonitorConfiguration());
    }
    sensor.model.setState(2);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON))
        << ::testing::PrintToString(handled) << Texts().join("|").toStdString();
}

::testing::AssertionResult SimWindowFixture::MonitorReading() {
    // The count is taken before the reading, so the wait is for one more resume than before; with
    // 3 earlier resumes it waits for the 4th.
    const int resumed = Count(CMD_RESUME_POLLING);
    if (!sensor.readings.takeReading()) return ::testing::AssertionFailure() << "no reading taken";
    if (!WaitHandled(CMD_RESUME_POLLING, resumed + 1))
        return ::testing::AssertionFailure() << "polling not resumed";
    return ::testing::AssertionSuccess();
}

void SimWindowFixture::OpenInEditor(int index, int step, const Items& change) {
    const vt::sim::SlotRef slot{index, "Conf1", 0};
    ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
    // `change` edits the slot's configuration records between createConfig and closeAndSave.
    sensor.model.access([&](vt::sim::SensorData& d) { change(SlotRecords(d, index).configData); });
    ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Idle());
    state().m_nConfigIndex = index;
    state().m_nGroup = 0;
    state().m_strConfigName = u"Conf1";
    state().m_bNameEncoded = false;
    state().m_bEditorMode = 1;
    state().m_nWizardStep = step;
    Post(CMD_EDIT_CONFIG);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA));
    ASSERT_TRUE(Idle());
    // Messages from opening the editor are cleared, so later checks see only their own.
    prompt.clear();
}

void SimWindowFixture::ReadAgain(const Items& change) {
    // The slot is the one the editor holds, as OpenInEditor left it in the state.
    const int index = state().m_nConfigIndex;
    if (change)
        sensor.model.access([&](vt::sim::SensorData& d) { change(SlotRecords(d, index).configData); });
    const int reads = Count(CMD_GET_CONFIG_DATA);
    state().m_nConfigId = 0;
    Post(CMD_GET_CONFIG_DATA);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA, reads + 1));
    ASSERT_TRUE(Idle());
}

int SimWindowFixture::Count(int id) const {
    return static_cast<int>(std::count(handled.begin(), handled.end(), id));
}

// `times` is a running total over the whole test, so callers pass an earlier Count plus one to
// wait for a fresh handling.
bool SimWindowFixture::WaitHandled(int id, int times) {
    // Generous: a reading of 100 codes under a sanitizer takes a while.
    return QTest::qWaitFor([&] { return Count(id) >= times; }, 60000);
}

bool SimWindowFixture::Idle() {
    return QTest::qWaitFor([&] { return state().m_nOutstandingCommands == 0 && !state().m_bBusy; }, 30000);
}

QStringList SimWindowFixture::Texts() const {
    QStringList out;
    for (const auto& r : prompt.messages()) out << r.text;
    return out;
}

}  // namespace vt::test
