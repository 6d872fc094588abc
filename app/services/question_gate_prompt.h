#pragma once
// The prompt the main window hands out: it shows everything through the
// prompt it was given and knows while a question is open, so what a reply
// or a library event would show then waits for the answer instead of
// covering the question (the notifications hold them, commands/sensor_notify.h).
//
// A question is what asks the operator to choose: a message box with No or
// Cancel beside its accepting button (Exit, Disconnect, a mode change, a
// deletion, the update, leaving the editor) and the file, folder and colour
// choices. Boxes that only tell (OK alone) and the modal dialogs do not hold
// anything: a dialog such as the sensor settings or the disconnect notice
// lives on the replies that come while it is open.
#include <functional>

#include "services/prompt.h"

class QuestionGatePrompt : public Prompt {
public:
    // `answered` runs each time the last open question has its answer (after
    // the box closed, before the asker goes on).
    QuestionGatePrompt(Prompt& shown, std::function<void()> answered)
        : shown_(shown), answered_(std::move(answered)) {}

    bool questionOpen() const { return open_ > 0; }

    QMessageBox::StandardButton message(
        QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override;
    int runDialog(QDialog& dialog) override { return shown_.runDialog(dialog); }
    QString openFileName(QWidget* owner, const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix = {}) override;
    QString existingFolder(QWidget* owner, const QString& title, const QString& folder) override;
    QColor colour(QWidget* owner, const QColor& initial, const QString& title) override;
    void AnswerOpenBoxesNo() override { shown_.AnswerOpenBoxesNo(); }

private:
    // Counts the question open while `ask` runs.
    template <typename Ask>
    auto Asked(Ask ask) -> decltype(ask());

    Prompt& shown_;
    std::function<void()> answered_;
    int open_ = 0;
};
