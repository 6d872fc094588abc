// The program's start driven as processes: arguments, one instance per
// user, missing resource files.
#include <gtest/gtest.h>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>

#include "gui_test_support.h"
#include "startup/single_instance.h"

namespace {

const QString kProgram = QStringLiteral(VT_BIN_DIR "/varnis-tarvel");

struct StartupProcessTest : ::testing::Test {
    void SetUp() override {
        instanceName = "vt-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("VT_INSTANCE_NAME", instanceName);
        env.insert("VT_PROMPT_ANSWER", "1");
        env.insert("VT_NO_SPLASH", "1");
        env.insert("VT_STARTUP_REPORT", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override {
        for (auto& p : running) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // Starts the program; the caller waits.
    QProcess& start(const QStringList& args = {}) {
        running.push_back(std::make_unique<QProcess>());
        QProcess& p = *running.back();
        p.setProcessEnvironment(env);
        p.start(kProgram, args);
        return p;
    }
    static bool waitForLine(QProcess& p, const QByteArray& line, int ms = 15000) {
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (p.state() == QProcess::NotRunning) return false;
            p.waitForReadyRead(100);
            seen += p.readAllStandardOutput();
            if (seen.contains(line + '\n')) return true;
        }
        return false;
    }

    LibCopy lib;  // settings in a folder of their own
    QString instanceName;
    // The signals a process has handlers for (SigCgt of /proc/<pid>/status).
    static unsigned long long CaughtSignals(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
        return 0;
    }

    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> running;
};

// Any argument of the program's own ends it with 0, without a window or a
// word, also on a machine without a display, where the toolkit would abort
// the start. An option the toolkit does not take under its platform (X11's
// -title offscreen) ends it the same way.
TEST_F(StartupProcessTest, AnyArgumentEndsSilentlyWithOrWithoutADisplay) {
    const QStringList lines[] = {
        {" "}, {"--help"}, {"x"}, {"-platform", "offscreen", "x"}, {"-platform"}, {"-title", "T"},
    };
    for (const bool display : {true, false}) {
        if (!display) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        }
        for (const QStringList& args : lines) {
            // -title is the toolkit's own where X11 is the platform: there it needs a display.
            if (!display && args.first() == "-title") continue;
            const std::string line = args.join(' ').toStdString() + (display ? "" : " (no display)");
            QProcess& p = start(args);
            if (!p.waitForFinished(10000)) {
                ADD_FAILURE() << "'" << line << "' started the program";
                continue;
            }
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << line;
            EXPECT_EQ(p.exitCode(), 0) << line;
            EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << "no window for '" << line << "'";
            EXPECT_FALSE(p.readAllStandardError().contains("|")) << line;  // no message either
        }
    }
}

// The toolkit's own options keep their meaning: with the platform named on
// the command line (none in the environment) the window comes up.
TEST_F(StartupProcessTest, TheToolkitsOwnOptionsStartTheWindow) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    const QStringList lines[] = {{"-platform", "offscreen"},
                                 {"-style=fusion", "--platform", "offscreen", "-reverse"}};
    int row = 0;
    for (const QStringList& args : lines) {
        env.insert("VT_INSTANCE_NAME", instanceName + QString::number(row++));
        QProcess& p = start(args);
        EXPECT_TRUE(waitForLine(p, "shown")) << args.join(' ').toStdString();
    }
}

// SIGTERM, how scripts/run.sh ends the program, ends it at once: the
// window's close asks Exit's question, the signal asks nothing. The program
// catches it (and SIGINT and SIGHUP) only to reset its connections first
// (tests/comm/signal_end_test.cpp): the signal still ends it.
TEST_F(StartupProcessTest, SigtermEndsTheProgramWithoutAQuestion) {
    QProcess& p = start();
    ASSERT_TRUE(waitForLine(p, "shown"));
    // (SIGINT and SIGHUP are left out here: a test run in the background
    // may hand them on ignored, and an ignored one stays so.)
    EXPECT_NE(CaughtSignals(p.processId()) & (1ull << (SIGTERM - 1)), 0u)
        << "SIGTERM ends the program with its connections closed gracefully";
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "not ended by the signal";
    EXPECT_FALSE(p.readAllStandardError().contains("|")) << "a box was shown";
}

TEST_F(StartupProcessTest, ASecondStartRaisesTheFirstAndEnds) {
    QProcess& first = start();
    ASSERT_TRUE(waitForLine(first, "shown"));
    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(waitForLine(first, "raised"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(StartupProcessTest, ASecondStartWhileTheFirstIsStartingAlsoEnds) {
    // The first holds the instance before any window: here, this test process.
    SingleInstance firstInstance(instanceName);
    ASSERT_TRUE(firstInstance.acquire());
    QSignalSpy raised(&firstInstance, &SingleInstance::raiseRequested);
    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    // Once the first is up, it comes to the front.
    EXPECT_TRUE(raised.count() > 0 || raised.wait(5000));
    EXPECT_TRUE(firstInstance.takePendingRaise());
}

TEST_F(StartupProcessTest, AStaleSocketIsTakenOver) {
    {
        // A program that died leaves its socket file behind.
        QLocalServer dead;
        dead.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(dead.listen(instanceName));
        const QString path = dead.fullServerName();
        dead.close();
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    QProcess& first = start();
    ASSERT_TRUE(waitForLine(first, "shown"));
    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_TRUE(waitForLine(first, "raised"));
}

TEST_F(StartupProcessTest, MissingResourceFilesEndWithTheProgramsOwnMessages) {
    const struct {
        std::vector<const char*> remove;
        const char* message;
    } rows[] = {
        {{"Zentrafel", "Lindaro", "Palvero", "VarnisLang09", "VarnisLang07"},
         "Varnis ZV|3|Common definition DLL is not available or corrupted."},
        {{"Lindaro"}, "Varnis ZV|3|Common resource DLL is not available or corrupted."},
        {{"Palvero"}, "Varnis ZV|3|XML configuration DLL is not avaliable or corrupted."},
        {{"VarnisLang09", "VarnisLang07"}, "Varnis ZV|3|No language DLLs are available"},
    };
    for (const auto& r : rows) {
        LibCopy own;
        for (const char* f : r.remove) own.remove(f);
        env.insert("VT_LIB_DIR", own.path());
        QProcess& p = start();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());  // no window
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(r.message)) << err.toStdString();
    }
}

}  // namespace
