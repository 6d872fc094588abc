#pragma once
// The busy rule for the pages and panels of the main window: while m_bBusy
// is set, the operator's input that would act on one of their controls is
// refused, as the commands' gate (window/main_commands.h) refuses the menus.
// The window's own buttons whose commands are refused while busy (wizard,
// command bar, toolbar: services/free_while_busy.h) are refused the same way.
// Controls: buttons of every kind (push, tool, check and radio buttons, the
// owner-drawn toggles and page buttons), combo boxes with their open list,
// and tab bars. Input: a mouse press, double click or release, the keys that
// press, toggle or step them (Space, Enter, the arrows; every key but Tab
// on a combo box or tab bar), a wheel turn on a combo box or tab bar, and a
// mnemonic. A list marked refused while busy (the configuration tree,
// whose selection the commands follow) takes no press, double click, key
// but Tab, nor menu; its wheel still scrolls, and a release goes through
// (it ends a press taken while the window was free). Nothing is posted or
// asked, and the control looks as before: a refused press never reaches
// it, nor takes the focus (the press is refused as the window gets it,
// before Qt's focus handling), a button pressed just before the window
// became busy comes up without its click (one a page drew held down
// stays), an open list closes.
// Menus: a right click or the menu key aimed into a page or at the picture
// (whose codes' menus belong to the code definition and process interface
// pages) opens nothing, and a page's menu open from before closes without
// its entry. Text fields and scroll bars keep their own menus.
//
// So a new page control has the rule by default. Leaving one free is
// explicit (services/free_while_busy.h). The pages keep their own checks;
// this is the net under them, and under a double click whose first click
// made the window busy.
#include <QObject>
#include <QPointer>

class CVarnisDatamatrixDlg;
class QAbstractButton;
class QEvent;
class QWidget;

class PageInputGate : public QObject {
public:
    // Watches the application's input from now until it is destroyed.
    explicit PageInputGate(CVarnisDatamatrixDlg& dlg);
    ~PageInputGate() override;
    PageInputGate(const PageInputGate&) = delete;
    PageInputGate& operator=(const PageInputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control of a page (or a window control marked refused while busy)
    // that `widget` (an event's receiver) belongs to, or null: not a
    // control, neither in a page nor marked, or left free.
    QWidget* GatedControl(QWidget* widget) const;
    bool InPage(const QWidget* control) const;
    bool InPageOrPicture(const QWidget* widget) const;
    // True when the busy window refuses `event` aimed at `widget`.
    bool Refused(QWidget* widget, QEvent* event);
    bool Refuse(QWidget* control, QEvent* event);
    // The button the operator pressed while the window was free, until its release.
    void NoteFreeInput(QObject* watched, QEvent* event);

    CVarnisDatamatrixDlg& dlg_;
    QPointer<QAbstractButton> pressedWhileFree_;
};
