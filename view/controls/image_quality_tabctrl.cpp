/*
 * Overrides the paged tab control's reaction to a user's tab change so the image-quality page can
 * veto it, be told about it, or force the trigger tab. All of this runs through the hooks set by
 * setHooks.
 */
#include "image_quality_tabctrl.h"

CImageQualityTabctrl::CImageQualityTabctrl(QWidget* parent) : CPagedTabCtrl(parent) {}

void CImageQualityTabctrl::tabChangedByUser(int newTab) {
    // The tab is refused silently while busy for tabs 0 and 1, and for any disabled tab.
    // tabSelected runs before keepTriggerTab, so the wizard is told about the tab that was
    // attempted even when the trigger tab is kept.
    const bool firstTwo = newTab == 0 || newTab == kTriggerTab;
    if ((busy() && firstTwo) || GetPage(newTab) == 0) {
        revertTo(previousTab());
        return;
    }
    const bool hasPage = page(newTab) != nullptr;
    if (hooks_.tabSelected) hooks_.tabSelected(newTab, hasPage);
    if (firstTwo && hooks_.keepTriggerTab && hooks_.keepTriggerTab(newTab)) {
        switchTo(kTriggerTab);
        return;
    }
    if (!hasPage) {
        revertTo(previousTab());
        return;
    }
    switchTo(newTab);
    if (newTab == kTriggerTab && !busy() && hooks_.focusTriggerTab) hooks_.focusTriggerTab();
}
