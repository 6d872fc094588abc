/*
 * Shows the real Qt message boxes and the file, folder and colour dialogs behind the Prompt
 * interface. It also asks destructive questions with No as the default. Each message box lives on
 * the stack of message() for the length of its nested event loop, and a guarded pointer to it sits
 * in open_ meanwhile. That is how AnswerOpenBoxesNo, called from inside that loop, can close every
 * box still waiting. File and folder choices give an empty text when cancelled.
 */
#include "services/prompt.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

// Only an explicit Yes returns true; No, or any other button that closes the box, keeps things as
// they are.
bool ConfirmDestructiveStep(Prompt& prompt, QWidget* owner, const QString& text, const QString& caption,
                            QMessageBox::Icon icon) {
    return prompt.message(owner, text, caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QMessageBox::StandardButton QtPrompt::message(QWidget* owner, const QString& text, const QString& caption,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, owner);
    // NoButton leaves the default to the box itself.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // The box is registered before exec so that a reset running inside its event loop can reach
    // it, and is removed once exec returns and the box is about to be destroyed.
    open_.append(&box);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    open_.removeAll(&box);
    return answer;
}

void QtPrompt::AnswerOpenBoxesNo() {
    for (const QPointer<QMessageBox>& box : open_) {
        // A box already deleted has a null guarded pointer and is skipped.
        if (!box) continue;
        // A box without No, such as one with OK alone, is ended with the Cancel code even when it
        // shows no Cancel button.
        if (box->button(QMessageBox::No))
            box->done(QMessageBox::No);
        else
            box->done(QMessageBox::Cancel);
    }
}

int QtPrompt::runDialog(QDialog& dialog) {
    return dialog.exec();
}

QString QtPrompt::openFileName(QWidget* owner, const QString& title, const QString& folder,
                               const QString& filter) {
    return QFileDialog::getOpenFileName(owner, title, folder, filter);
}

QString QtPrompt::saveFileName(QWidget* owner, const QString& title, const QString& folder,
                               const QString& filter, const QString& defaultSuffix) {
    // The suffix can only be set on a dialog object, so the static call serves only when none is
    // given.
    if (defaultSuffix.isEmpty()) return QFileDialog::getSaveFileName(owner, title, folder, filter);
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancelled dialog, or one with no selection, answers an empty text, like the static call.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompt::existingFolder(QWidget* owner, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(owner, title, folder);
}

QColor QtPrompt::colour(QWidget* owner, const QColor& initial, const QString& title) {
    return QColorDialog::getColor(initial, owner, title);
}
