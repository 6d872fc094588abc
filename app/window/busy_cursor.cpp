/*
 * Ties the wait cursor to the busy flag. The watcher set on the flag shows or restores the
 * override cursor, then calls changed. The constructor matches the flag's current value and the
 * destructor removes the watcher and restores the cursor.
 */
#include "window/busy_cursor.h"

#include <QApplication>
#include <QCursor>

#include "core/busy_flag.h"

BusyCursor::BusyCursor(BusyFlag& busy, std::function<void(bool)> changed)
    : busy_(busy), changed_(std::move(changed)) {
    busy_.setWatcher([this](bool on) {
        Show(on);
        if (changed_) changed_(on);
    });
    Show(busy_ != 0);
}

BusyCursor::~BusyCursor() {
    busy_.setWatcher({});
    Show(false);
}

void BusyCursor::Show(bool busy) {
    // The shown_ guard keeps each set of the override cursor paired with exactly one restore.
    if (busy == shown_) return;
    shown_ = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}
