/*
 * Small factories and drawing helpers shared by the lock dialogs. Each widget made here is
 * parented to the dialog, which owns it; the returned row layout has no parent until the caller
 * adds it.
 */
#include "lock/lock_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

QLabel* MakeLockIcon(QWidget* dialog, const QPixmap& icon) {
    auto* label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("id1250"));
    label->setPixmap(icon);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLineEdit* MakePasswordEdit(int id, QWidget* dialog) {
    auto* edit = new QLineEdit(dialog);
    // An id of 1247 gives the object name id1247.
    edit->setObjectName(QStringLiteral("id%1").arg(id));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void SelectForRetyping(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

QHBoxLayout* MakeOkEscapeRow(QWidget* dialog, const QString& okText, const QString& escapeText,
                             std::function<void()> onOk, std::function<void()> onEscape) {
    auto* ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("id1200"));
    ok->setDefault(true);
    auto* escape = new QPushButton(escapeText, dialog);
    escape->setObjectName(QStringLiteral("id1252"));
    // The dialog is the context: the handlers stop being called once it is destroyed.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(escape, &QPushButton::clicked, dialog, std::move(onEscape));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(escape);
    return row;
}

QRect ErrorFrameRect(const QWidget& dialog, std::initializer_list<const QWidget*> controls) {
    QRect united;
    for (const QWidget* c : controls) {
        if (c == nullptr) continue;
        // Each control's top-left is mapped into dialog coordinates; null entries are skipped.
        united |= QRect(c->mapTo(&dialog, QPoint(0, 0)), c->size());
    }
    // For a control at 20,30 sized 100 by 24, the rect runs 20..119 by 30..53, and the frame runs
    // 15..124 by 23..57.
    return united.adjusted(-5, -7, 5, 4);
}

void DrawErrorFrame(QPainter& painter, const QRect& frame) {
    // save and restore keep the red pen from reaching later drawing.
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.restore();
}
