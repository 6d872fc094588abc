/*
 * Computes the pictures and enabled flags of the editor's four page buttons as plain arrays,
 * indexed in the header's button order. SwitchEndLook derives each picture from the page states
 * via BitmapOfPageState, then the enabled range; the scheme, live-image and trigger-test functions
 * return fixed or state-dependent sets, where 0 (kBitmapUnchanged) leaves a button's picture
 * alone.
 */
#include "core/page_button_rules.h"

namespace {
// Indices of the first two buttons in the page order.
constexpr int kImageQuality = 0, kCodeDefinition = 1;
}

int BitmapOfPageState(int state) {
    switch (state) {
        case kPageEntering:
            return kBitmapCurrent;
        case kPageShown:
            return kBitmapShown;
        default:
            return kBitmapNotShown;
    }
}

std::array<int, kPageButtons> SchemeBitmaps(int scheme) {
    constexpr int U = kBitmapUnchanged;
    switch (scheme) {
        case 1:
            return {kBitmapLockedShown, kBitmapLockedEmpty, U, U};
        case 2:
            return {kBitmapShown, kBitmapCurrent, U, U};
        case 3:
            return {kBitmapLockedEmpty, kBitmapLockedShown, kBitmapLockedShown, kBitmapLockedShown};
        case 4:
            return {kBitmapCurrent, kBitmapShown, kBitmapShown, kBitmapShown};
        case 5:
            return {kBitmapLockedShown, kBitmapLockedShown, kBitmapLockedShown, kBitmapLockedEmpty};
        case 6:
            return {kBitmapShown, kBitmapShown, kBitmapShown, kBitmapCurrent};
        default:
            return {U, U, U, U};
    }
}

// Buttons not assigned stay 0, kBitmapUnchanged; outside the editor only a shown image-quality
// page changes.
std::array<int, kPageButtons> LiveImageBitmaps(bool live, bool editorMode, const PageStates& states) {
    std::array<int, kPageButtons> bitmaps{};
    const int bitmap = live ? kBitmapLockedShown : kBitmapShown;
    if (editorMode) {
        bitmaps[kImageQuality] = bitmap;
        bitmaps[kCodeDefinition] = bitmap;
    } else if (states[kImageQuality] == kPageShown) {
        bitmaps[kImageQuality] = bitmap;
    }
    return bitmaps;
}

// Example: new configuration, shown 1, states {2, 0, 0, 0}: pictures {217, 219, 218, 220}, enabled
// {true, true, true, false}; button 2 is open though never shown, so it keeps 218.
PageButtonLook SwitchEndLook(int shown, bool existing, const PageStates& states) {
    PageButtonLook look;
    for (int i = 0; i < kPageButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int state = i == shown ? kPageEntering : states[k];
        look.bitmap[k] = BitmapOfPageState(state);
        if (existing) {
            look.enabled[k] = true;
            // An existing configuration overrides the state pictures: only current or shown.
            look.bitmap[k] = i == shown ? kBitmapCurrent : kBitmapShown;
            continue;
        }
        // The pages up to the next one are open; a locked one looks locked,
        // shown before or not.
        const int lastOpen = shown + 1;
        look.enabled[k] = i <= lastOpen;
        if (i != shown && state == kPageShown)
            look.bitmap[k] = look.enabled[k] ? kBitmapShown : kBitmapLockedShown;
        if (!look.enabled[k] && state != kPageShown) look.bitmap[k] = kBitmapLockedEmpty;
    }
    return look;
}

// Every button is disabled; for a new configuration the last two keep their pictures.
PageButtonLook TriggerTestLook(bool existing, const PageStates& states) {
    PageButtonLook look;
    look.enabled = {};
    if (existing) {
        look.bitmap = SchemeBitmaps(3);
        return look;
    }
    look.bitmap[kImageQuality] = kBitmapLockedEmpty;
    if (states[kCodeDefinition] != kPageNotShown) look.bitmap[kCodeDefinition] = kBitmapLockedShown;
    return look;
}

PageButtonLook TriggerTestEndLook(bool existing, const PageStates& states) {
    PageButtonLook look;
    if (existing) {
        look.enabled = {true, true, true, true};
        look.bitmap = SchemeBitmaps(4);
        return look;
    }
    // Only the first two pages open again after the test.
    look.enabled = {true, true, false, false};
    look.bitmap[kImageQuality] = kBitmapCurrent;
    if (states[kCodeDefinition] != kPageNotShown) look.bitmap[kCodeDefinition] = kBitmapShown;
    return look;
}
