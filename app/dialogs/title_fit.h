#pragma once
// A dialog's title shows whole in its title bar: the dialog is made at least
// as wide as its title needs beside the bar's icon and buttons (a window
// manager cuts a longer title short).
class QWidget;

// The width a title bar needs for `window`'s title: the title in bold, a
// size above the window's font, as window managers draw it, beside room for
// the bar's icon and buttons.
int TitleBarWidth(const QWidget& window);

// Keeps `window` at least that wide, also for a title or font set later; the
// minimum its layout needs stays.
void KeepTitleWhole(QWidget& window);
