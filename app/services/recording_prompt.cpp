/*
 * Stands in for the real prompt without showing a box. Every request is appended to requests_ and
 * answered from values set beforehand. A message first runs the hook with the box counted as open,
 * and AnswerOpenBoxesNo from there makes it answer No or Cancel. Otherwise the message takes the
 * next queued answer, or else its first button among Ok, Yes, Cancel and No. Dialogs are shown
 * without a modal loop and given to the handler. The save choice completes the suffix and asks its
 * replace question through this same prompt, so that question is recorded and answered like any
 * other.
 */
#include "services/recording_prompt.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// A file, folder or colour choice as recorded: the folder it starts in and its title.
RecordingPrompt::Request ChoiceRequest(RecordingPrompt::Kind kind, QWidget* owner, const QString& folder,
                                       const QString& title, const QString& suffix = {}) {
    RecordingPrompt::Request r;
    r.kind = kind;
    r.owner = owner;
    // The folder goes into text and the title into caption, the fields a Request holds for
    // choices.
    r.text = folder;
    r.caption = title;
    r.suffix = suffix;
    return r;
}

}  // namespace

QList<RecordingPrompt::Request> RecordingPrompt::messages() const {
    QList<Request> out;
    for (const auto& r : requests_)
        if (r.kind == Kind::Message) out.append(r);
    return out;
}

QMessageBox::StandardButton RecordingPrompt::message(QWidget* owner, const QString& text,
                                                     const QString& caption, QMessageBox::Icon icon,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
    Request r;
    r.kind = Kind::Message;
    r.owner = owner;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    requests_.append(r);
    if (messageHook_) {
        // answerNo_ is cleared first, so only a call made during this hook counts.
        ++openBoxes_;
        answerNo_ = false;
        messageHook_(r);
        --openBoxes_;
        // The hook's answer skips the echo and the queue, so a queued answer is left for the next
        // box.
        if (answerNo_) {
            answerNo_ = false;
            ++answeredNo_;
            return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
        }
    }
    if (echo_) std::fprintf(stderr, "%s|%d|%s\n", qPrintable(caption), int(icon), qPrintable(text));
    // Queued answers are returned in order as given, even one the box does not offer.
    if (!answers_.empty()) {
        const auto a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // For Yes|No this gives Yes. For a box with none of these four buttons it falls back to Ok.
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::No})
        if (buttons & b) return b;
    return QMessageBox::Ok;
}

int RecordingPrompt::runDialog(QDialog& dialog) {
    Request r;
    r.kind = Kind::Dialog;
    r.owner = dialog.parentWidget();
    r.dialog = &dialog;
    r.text = dialog.windowTitle();
    requests_.append(r);
    // Shown without exec, so no nested event loop runs and the handler or test can work on the
    // dialog directly.
    dialog.show();
    if (dialogHandler_) return dialogHandler_(dialog);
    return keptOpenResult;
}

QString RecordingPrompt::openFileName(QWidget* owner, const QString& title, const QString& folder,
                                      const QString&) {
    requests_.append(ChoiceRequest(Kind::OpenFile, owner, folder, title));
    return fileAnswer_;
}

QString RecordingPrompt::saveFileName(QWidget* owner, const QString& title, const QString& folder,
                                      const QString&, const QString& defaultSuffix) {
    requests_.append(ChoiceRequest(Kind::SaveFile, owner, folder, title, defaultSuffix));
    QString path = fileAnswer_;
    QString suffix = defaultSuffix;
    // Drops a leading dot, so ".csv" and "csv" both turn "out" into "out.csv"; a path that already
    // has a suffix, such as "out.dat", is kept.
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    if (!path.isEmpty() && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += '.' + suffix;
    // The question goes through ConfirmDestructiveStep on this prompt, so it is recorded and can
    // be queued or hooked. Any answer but Yes gives an empty path.
    if (askBeforeReplacing_ && !path.isEmpty() && QFileInfo::exists(path) &&
        !ConfirmDestructiveStep(*this, owner, QStringLiteral("replace %1").arg(path), title))
        return {};
    return path;
}

QString RecordingPrompt::existingFolder(QWidget* owner, const QString& title, const QString& folder) {
    requests_.append(ChoiceRequest(Kind::Folder, owner, folder, title));
    return fileAnswer_;
}

QColor RecordingPrompt::colour(QWidget* owner, const QColor&, const QString& title) {
    // The initial colour is ignored; an unset colourAnswer_ is invalid, which reads as a cancel.
    requests_.append(ChoiceRequest(Kind::Colour, owner, {}, title));
    return colourAnswer_;
}

void RecordingPrompt::AnswerOpenBoxesNo() {
    // Outside a message hook there is no box to answer, so the call does nothing.
    if (openBoxes_ > 0) answerNo_ = true;
}
