/*
 * A modal password dialog for a locked sensor. It shows an icon, a prompt and a password edit,
 * with an OK and an escape button below. OnOK sends the password through ops_.validate, first in
 * the EncodeConfigName form and then, when needed, as plain UTF-8. The sensor's answer then
 * refuses the password, with a message, or logs the user in and closes the dialog as accepted.
 * OnOK, Refuse, eventFilter and paintEvent share m_bPasswordFrame, which decides whether a frame
 * is painted around the edit.
 */
#include "lock/login_dlg.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "errors/error_host.h"
#include "lock/lock_dialog_parts.h"
#include "services/prompt.h"
#include "text/config_name_codec.h"
#include "text/text_codecs.h"
#include "window/direct_call.h"

CLogin::CLogin(ErrorHost& host, const LockOps& ops, const QPixmap& icon, QWidget* parent)
    : QDialog(parent), host_(host), ops_(ops) {
    setObjectName(QStringLiteral("CLogin"));
    setWindowTitle(host.text(1083));
    QLabel* icon1250 = MakeLockIcon(this, icon);
    auto* text1253 = new QLabel(host.text(9616), this);
    text1253->setObjectName(QStringLiteral("id1253"));
    text1253->setWordWrap(true);
    password_ = MakePasswordEdit(1254, this);
    password_->setMaxLength(kLoginPasswordMaxLength);
    // Lets eventFilter see the edit's focus changes, so the frame goes once the user returns to
    // the field.
    password_->installEventFilter(this);

    auto* head = new QHBoxLayout;
    head->addWidget(icon1250, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(text1253);
    right->addWidget(password_);
    head->addLayout(right, 1);
    QHBoxLayout* buttons = MakeOkEscapeRow(
        this, host.text(9203), host.text(9202), [this] { OnOK(); }, [this] { reject(); });
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(16, 16, 16, 12);
    all->setSpacing(16);
    all->addLayout(head);
    all->addLayout(buttons);
    setMinimumWidth(340);
}

// The dialog stays for another try: once the message is closed, what was
// typed is selected, so the next typing replaces it.
void CLogin::Refuse(int textId) {
    host_.prompt().message(this, host_.text(textId), host_.messageTitle(), QMessageBox::Information);
    // Saved because moving the focus to the field can pass through eventFilter, which would clear
    // the frame.
    const bool frame = m_bPasswordFrame;
    SelectForRetyping(password_);
    // Not the user going to the field: the frame stays.
    m_bPasswordFrame = frame;
    update();
}

void CLogin::OnOK() {
    MainDialogState& s = host_.state();
    const std::u16string password = password_->text().toStdU16String();
    std::string sent;
    // The first try sends the encoded form.
    EncodeConfigName(sent, password);
    int status = 0;
    // Without a validate operation both tries give -1, so the dialog refuses with 9968.
    int result = ops_.validate ? ops_.validate(sent, &status) : -1;
    // A lost connection handled meanwhile has closed the dialog: nothing more.
    if (result == kDirectCallSessionEnded) return;
    // A failed call or a status of 0 leads to a second try, with the same password overwriting
    // sent as UTF-8. Only the second call's failure refuses outright; its status decides below.
    if (result != 0 || status == 0) {
        Utf16ToUtf8String(sent, password);
        result = ops_.validate ? ops_.validate(sent, &status) : -1;
        if (result == kDirectCallSessionEnded) return;
        if (result != 0) {
            Refuse(9968);
            return;
        }
    }
    if (status == 0) {
        // The frame is set before the message, so it is already painted while the box is open.
        m_bPasswordFrame = true;
        update();
        Refuse(9961);
        s.m_bLoggedIn = 0;
        return;
    }
    if (status == -1) {
        Refuse(9969);
        s.m_bLoggedIn = 0;
        return;
    }
    // 1 and every other answer count as accepted.
    s.m_bLoggedIn = 1;
    // m_bLoggedIn was just set to 1, so text 540 is the one chosen here.
    if (ops_.setMenuText) ops_.setMenuText(32800, host_.text(s.m_bLoggedIn ? 540 : 425));
    if (ops_.enablePasswordMenu) ops_.enablePasswordMenu();
    done(QDialog::Accepted);
}

bool CLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == password_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && m_bPasswordFrame) {
        m_bPasswordFrame = false;
        update();
    }
    // The filter never consumes the event; the base class still handles it.
    return QDialog::eventFilter(watched, event);
}

void CLogin::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_bPasswordFrame) return;
    QPainter painter(this);
    // Drawn after the base paint, so the frame lies on top of the dialog around the edit's area.
    DrawErrorFrame(painter, ErrorFrameRect(*this, {password_}));
}
