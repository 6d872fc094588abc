/*
 * Passes every request on to the wrapped prompt and counts the questions open meanwhile. It calls
 * answered_ when the count returns to zero. Each question runs inside Asked, whose guard raises
 * open_ before the box or dialog and lowers it after. Questions nest when one is opened from
 * another's event loop, and only the outermost answer fires the callback. Boxes without No or
 * Cancel, and the modal dialogs, are passed through without counting.
 */
#include "services/question_gate_prompt.h"

template <typename Ask>
auto QuestionGatePrompt::Asked(Ask ask) -> decltype(ask()) {
    // Because the count drops in a destructor, it runs after ask() has produced its value but
    // before the caller receives it. With two nested questions open_ goes 1, 2, then 1 with no
    // callback, then 0 with the callback.
    struct Open {
        QuestionGatePrompt& gate;
        explicit Open(QuestionGatePrompt& g) : gate(g) { ++gate.open_; }
        ~Open() {
            if (--gate.open_ == 0 && gate.answered_) gate.answered_();
        }
    } open(*this);
    return ask();
}

QMessageBox::StandardButton QuestionGatePrompt::message(QWidget* owner, const QString& text,
                                                        const QString& caption, QMessageBox::Icon icon,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton) {
    const auto show = [&] { return shown_.message(owner, text, caption, icon, buttons, defaultButton); };
    // A box that only tells, for example OK alone, is shown uncounted, so replies arriving
    // meanwhile are not held back.
    if (!(buttons & (QMessageBox::No | QMessageBox::Cancel))) return show();
    return Asked(show);
}

QString QuestionGatePrompt::openFileName(QWidget* owner, const QString& title, const QString& folder,
                                         const QString& filter) {
    // File, folder and colour choices always count as questions, whatever the outcome.
    return Asked([&] { return shown_.openFileName(owner, title, folder, filter); });
}

QString QuestionGatePrompt::saveFileName(QWidget* owner, const QString& title, const QString& folder,
                                         const QString& filter, const QString& defaultSuffix) {
    return Asked([&] { return shown_.saveFileName(owner, title, folder, filter, defaultSuffix); });
}

QString QuestionGatePrompt::existingFolder(QWidget* owner, const QString& title, const QString& folder) {
    return Asked([&] { return shown_.existingFolder(owner, title, folder); });
}

QColor QuestionGatePrompt::colour(QWidget* owner, const QColor& initial, const QString& title) {
    return Asked([&] { return shown_.colour(owner, initial, title); });
}
