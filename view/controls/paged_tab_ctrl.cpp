/*
 * Pairs a QTabBar with one page widget per tab in parallel vectors, pages_ for the widgets and
 * enabled_ for the flags. Only user changes reach tabChangedByUser, through the bar's
 * currentChanged signal. Every change made by the code goes through revertTo under a
 * QSignalBlocker, so switchTo and the reverts never re-enter the handler.
 */
#include "paged_tab_ctrl.h"

#include <QSignalBlocker>
#include <QTabBar>

CPagedTabCtrl::CPagedTabCtrl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setObjectName(QStringLiteral("tabs"));
    bar_->setDrawBase(true);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, &CPagedTabCtrl::onCurrentChanged);
}

int CPagedTabCtrl::AddPage(QWidget* page, const QString& text, int) {
    int index = 0;
    {
        // Adding the first tab makes the bar emit currentChanged; blocking it keeps that from
        // looking like a user's change.
        const QSignalBlocker quiet(bar_);
        index = bar_->addTab(text);
    }
    pages_.push_back(page);
    enabled_.push_back(1);
    if (page != nullptr) {
        page->setParent(this);
        page->setGeometry(pageArea());
        // Only the first page is visible at first, matching the bar's first tab becoming current.
        page->setVisible(index == 0);
        page->raise();
    }
    if (index == 0) current_ = 0;
    bar_->resize(bar_->sizeHint().width(), bar_->sizeHint().height());
    return index;
}

int CPagedTabCtrl::GetPage(int index) const {
    if (index < 0 || index >= count()) return 0;
    return enabled_[index];
}

QWidget* CPagedTabCtrl::page(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return pages_[index];
}

int CPagedTabCtrl::SelectPage(int index) {
    // A tab that is already current answers 1 without checking its enabled flag.
    if (index == current_ && index >= 0) return 1;
    if (GetPage(index) == 0) return 0;
    switchTo(index);
    return 1;
}

void CPagedTabCtrl::EnableTab(int index, bool enable) {
    if (index < 0 || index >= count()) return;
    enabled_[index] = enable ? 1 : 0;
    updateTabLook(index);
}

void CPagedTabCtrl::updateTabLook(int index) {
    if (!greyDisabled_) return;
    // Only when greying is turned on: the tab text takes the palette's ButtonText from the Active
    // group when enabled and from the Disabled group when not.
    bar_->setTabTextColor(index, palette().color(enabled_[index] != 0 ? QPalette::Active : QPalette::Disabled,
                                                 QPalette::ButtonText));
}

void CPagedTabCtrl::revertTo(int tab) {
    const QSignalBlocker quiet(bar_);
    bar_->setCurrentIndex(tab);
}

void CPagedTabCtrl::switchTo(int tab) {
    if (QWidget* old = page(current_); old != nullptr && current_ != tab) old->hide();
    revertTo(tab);
    current_ = tab;
    if (QWidget* shown = page(tab)) {
        // The page gets its area again before showing, because it may have been added or resized
        // while the bar had a different height.
        shown->setGeometry(pageArea());
        shown->show();
        shown->raise();
    }
}

void CPagedTabCtrl::onCurrentChanged(int index) {
    // Recorded before the handler runs, since current_ still holds the tab being left at this
    // point.
    previousTab_ = current_;
    tabChangedByUser(index);
}

void CPagedTabCtrl::tabChangedByUser(int newTab) {
    if (GetPage(newTab) == 0) {
        revertTo(previousTab_);
        return;
    }
    switchTo(newTab);
}

QRect CPagedTabCtrl::pageArea() const {
    // The pages fill everything below the bar's hinted height: a 300-pixel-high control with a
    // 24-pixel bar gives QRect(0, 24, width, 276).
    const int top = bar_->sizeHint().height();
    return QRect(0, top, width(), height() - top);
}

void CPagedTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bar_->resize(width(), bar_->sizeHint().height());
    // Hidden pages are resized too, so each is already the right size when switchTo shows it.
    for (QWidget* p : pages_) {
        if (p != nullptr) p->setGeometry(pageArea());
    }
}
