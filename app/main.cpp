// varnis-tarvel: the desktop program. Start-up order: no arguments, one
// instance per user (taken before any window), then the main window.
#include <QApplication>
#include <QIcon>
#include <memory>

#include "core/program_arguments.h"
#include "platform/end_signals.h"
#include "program/program_window.h"
#include "services/recording_prompt.h"
#include "startup/single_instance.h"
#include "startup/startup_report.h"

int main(int argc, char** argv) {
    // The program takes no arguments: given any but the toolkit's own, it
    // ends without a word, before the toolkit needs a display (without one
    // it would abort).
    if (!OnlyToolkitOptions(argc, argv)) return 0;
    // Ended by a signal (the run command's SIGTERM, Ctrl+C), the program
    // sends nothing more: a call in flight is reset, not finished by the kernel.
    vt::ResetConnectionsWhenASignalEnds();
    StartupReport::Step("main");
    QApplication app(argc, argv);
    StartupReport::Step("application");
    // An option another platform takes (an X11 one under another platform) is
    // left to the program: it ends the same way.
    if (QApplication::arguments().size() > 1) return 0;
    // The program's icon for every window; the desktop entry names the same picture.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varnis-tarvel.png")));

    SingleInstance instance;
    if (!instance.acquire()) return 0;
    StartupReport::Step("single instance");

    // Unattended runs (tests, benchmarks) answer every box at once and echo it.
    std::unique_ptr<Prompt> prompt;
    if (qEnvironmentVariableIsSet("VT_PROMPT_ANSWER")) {
        auto recording = std::make_unique<RecordingPrompt>();
        recording->setEcho(true);
        prompt = std::move(recording);
    } else {
        prompt = std::make_unique<QtPrompt>();
    }

    ProgramWindow program(*prompt);
    StartupReport::Step("window and pages made");
    CVarnisDatamatrixDlg& window = program.window();
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.RaiseFromOtherInstance();
        StartupReport::Line("raised");
    });
    if (!program.Start()) return 0;
    QObject::connect(&window, &CVarnisDatamatrixDlg::endRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    StartupReport::Step("sensor notifications, lock and update");
    StartupReport::StepAtFirstPaint(window);
    window.show();
    StartupReport::Step("shown");
    StartupReport::Shown();
    if (StartupReport::Enabled())
        QObject::connect(qApp, &QApplication::aboutToQuit, [] { StartupReport::Line("ended"); });
    if (instance.takePendingRaise()) window.RaiseFromOtherInstance();
    return QApplication::exec();
}
