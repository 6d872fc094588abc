// The roads on which the window makes a call of its own to the sensor (a
// page's write, the quality list, a lock call, ...) and the sensor falls
// silent: the fixture, the road's parts, and a watch that looks at the
// window from inside its wait. The test over every road is in
// silent_editor_test.cpp; each file instantiates it with its own roads.
#pragma once
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "codedef/config_code_definition.h"
#include "codedef/output/config_process_interface.h"
#include "keltrov/keltrov.h"
#include "program/lock_update_features.h"
#include "quick_heartbeat.h"
#include "short_limits.h"
#include "view/image_view_service.h"

#undef slots

namespace vt::test {

struct SilentEditorTest : EditorWindowTest {
    // The program's File > Lock sensor... and Log in..., where a road needs them.
    std::unique_ptr<LockAndUpdateFeatures> features;

    void TearDown() override {
        if (features) SetCodeBlockingTimeLimit(0);  // the library's own start: no limit
        features.reset();
        EditorWindowTest::TearDown();
    }

    CConfigCodeDefinition& codeDefinition() {
        return *dynamic_cast<CConfigCodeDefinition*>(window->panels().codeDefinition.get());
    }
    CConfigProcessInterface& processInterface() {
        return *dynamic_cast<CConfigProcessInterface*>(window->panels().processInterface.get());
    }
    ImageView& view() { return *dynamic_cast<ImageView*>(window->panels().imageView.get()); }

    // Configuration 1 opened with Edit, then the page `start` shown.
    void OpenAt(Page start) {
        Seed({{kItemCodeType, 1}, {kItemQualityOutput, 0}});
        Connect();
        EditExisting();
        ASSERT_EQ(state().m_nWizardStep, 7);
        if (start != kImageQuality) Click(start);
        ASSERT_TRUE(PageWidget(start)->isVisible());
        prompt.clear();
    }
    void Wizard(int id) { QTest::mouseClick(window->wizardButton(id), Qt::LeftButton); }

    std::size_t writesBefore = 0;  // configuration writes before the road's action

    // What the operator has while the window waits: the menus open, busy
    // with the wait cursor.
    bool menuOpened = false;
    bool waitCursor = false;
    void LookAtTheWait() {
        menuOpened = FileMenuOpens();
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = state().m_bBusy && cursor && cursor->shape() == Qt::WaitCursor;
    }

    // How long the GUI thread stayed away from its event loops after the
    // first box was answered OK (the loss box, then the reset behind it);
    // -1 until it came back.
    qint64 heldAfterOkMs = -1;
    void TimeTheWindowAfterOk() {
        prompt.setMessageHook([this](const RecordingPrompt::Request&) {
            if (okClock_.isValid()) return;
            okClock_.start();
            QTimer::singleShot(0, [this] { heldAfterOkMs = okClock_.elapsed(); });
        });
    }

    // The loss told once, nothing after it, and the window back where a
    // lost connection leaves it: disconnected, the editor closed, the
    // placeholder picture, the normal cursor, not busy. A sensor that falls
    // silent while a call is out keeps its connection (its kernel answers):
    // the call's shortened limit or bound ends it, told as a reply that
    // never came (the sensor takes one call at a time, so nothing is asked
    // beside the call).
    void ExpectTheLossAndTheReset() {
        ASSERT_NO_FATAL_FAILURE(ExpectLossShown(""));
        // The call's bound told as a reply that never came (6005), or the
        // program's word for a lost connection where that call's road or the
        // heartbeat tells it (-10080 with a call running, -11060 a picture).
        const bool noReply = prompt.messages()[0].text == window->text(6005);
        if (!noReply) {
            const QString& text = prompt.messages()[0].text;
            EXPECT_TRUE(text.contains("10080") || text.contains("11060")) << text.toStdString();
        }
        EXPECT_EQ(prompt.messages()[0].icon, noReply ? QMessageBox::Warning : QMessageBox::Critical);
        EXPECT_FALSE(state().m_bEditorOpen);
        EXPECT_EQ(state().m_nWizardStep, 0);
        EXPECT_FALSE(strip().isVisible());
        for (Page page : {kImageQuality, kCodeDefinition, kProcessInterface, kFunctionTest})
            EXPECT_FALSE(PageWidget(page)->isVisible()) << page;
        EXPECT_TRUE(view().view().placeholderShown());
        EXPECT_FALSE(state().m_bBusy.held());
        EXPECT_FALSE(window->dialogControl().lockSession());
        SaveScreenshot(*window, "editor_reset_after_a_silent_sensor");
    }

    static constexpr int kItemCodeType = 32;
    static constexpr int kItemQualityOutput = 29;

private:
    QElapsedTimer okClock_;
};

// Looks at the window while it waits on the road's call. Started before the
// operator's action, it makes the whole sensor silent once `from` has been
// called (at once when empty) and, the first time the window then waits
// with busy held, runs `look` from inside that wait: a timer firing there
// at all shows that the wait's event loop runs.
class WhileTheWindowWaits {
public:
    WhileTheWindowWaits(SilentEditorTest& test, std::string from, std::function<void()> look) {
        const std::size_t before = from.empty() ? 0 : test.sensor.server.countCalls(from);
        if (!from.empty()) test.Silence(from.c_str());
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, &test, from, before, look] {
            if (!silenced_ && (from.empty() || test.sensor.server.countCalls(from) > before)) {
                test.sensor.server.setSilent(true);
                silenced_ = true;
            }
            if (silenced_ && !looked_ && test.state().m_bBusy.held()) {
                looked_ = true;
                look();
            }
        });
        timer_.start();
        if (from.empty()) {
            test.sensor.server.setSilent(true);
            silenced_ = true;
        }
    }
    bool looked() const { return looked_; }

private:
    QTimer timer_;
    bool silenced_ = false;
    bool looked_ = false;
};

// Connected, configuration 1 selected in the overview.
inline void ConfigurationOverview(SilentEditorTest& t) {
    t.Seed({{SilentEditorTest::kItemCodeType, 1}});
    t.Connect();
    t.Select(t.manager().tree()->itemOfConfig(1));
}

// The same with "Conf5" in group 1 beside "Conf1" (no group); every dialog a
// command opens is cancelled.
inline void GroupedOverview(SilentEditorTest& t) {
    ASSERT_EQ(t.sensor.model.createConfig({4, "Conf5", 0}), vt::sim::kSimOk);
    ASSERT_EQ(t.sensor.model.closeAndSave(), vt::sim::kSimOk);
    ASSERT_NO_FATAL_FAILURE(ConfigurationOverview(t));
    t.prompt.setDialogHandler([](QDialog& dialog) {
        dialog.close();
        return int(QDialog::Rejected);
    });
}

// A road from the connected window to a call the sensor falls silent on.
struct Road {
    const char* name;
    // From the connected window to where the operator acts.
    std::function<void(SilentEditorTest&)> prepare;
    // The call the sensor falls silent on (empty: the road's first).
    const char* silentFrom;
    std::function<void(SilentEditorTest&)> act;
    // What would show the call as done.
    std::function<void(SilentEditorTest&)> expectNotDone = [](SilentEditorTest&) {};
    // What the window still shows while the call hangs (the reset may
    // clear it afterwards whether the call ended or not).
    std::function<void(SilentEditorTest&)> expectWhileWaiting = [](SilentEditorTest&) {};
};

inline void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

struct SilentRoads : SilentEditorTest, ::testing::WithParamInterface<Road> {
    // Before the fixture connects: the connection's heartbeat in quick
    // rounds, and the calls' limits and bounds a tenth.
    QuickHeartbeat quick;
    ShortLimits limits{0.1};
    ShortBounds bounds{0.1};
};

// What leaving the program during a call the sensor never answers showed.
struct Leaving {
    bool waited = false;     // the window waited on the call when the operator left
    bool roadEnded = false;  // the operator's action returned before the loop ended
    qint64 ms = -1;          // from leaving to the end of the program's loop
};

// Runs `act` in the program's own main loop with the sensor silent from
// `from` on (the heartbeat still answers, so only leaving ends the wait)
// and, once the window waits on that call, `leave`; returns when the loop
// ends.
inline Leaving LeaveDuringTheCall(SilentEditorTest& t, const char* from, const std::function<void()>& act,
                                  const std::function<void()>& leave) {
    t.Silence(from);
    QObject::connect(t.window.get(), &CVarnisDatamatrixDlg::endRequested, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    Leaving seen;
    QElapsedTimer leaving;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (leaving.isValid() || !t.state().m_bBusy.held() || t.sensor.server.countCalls(from) == 0) return;
        seen.waited = true;
        leaving.start();
        leave();
    });
    watch.start();
    QTimer::singleShot(0, [&] {
        act();
        seen.roadEnded = true;
    });
    // A window that never waits, or an Exit that does not end the loop,
    // fails the assertions on what was seen instead of hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QApplication::quit);
    guard.start(60000);
    QApplication::exec();
    guard.stop();
    watch.stop();
    if (leaving.isValid()) seen.ms = leaving.elapsed();
    return seen;
}

inline std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param.name;
}

}  // namespace vt::test
