#pragma once
// Whether a command line starts the program. The program takes no arguments
// of its own: given any, it ends at once with 0, without a window or a word.
// The toolkit's own options (the platform, its plug-ins and theme, the style
// and style sheet, the first window's geometry, title and icon, the X
// display and the like, right-to-left layout) keep their meaning, so a
// command line of those alone starts the program as usual.
//
// Decided on the bare command line, before the toolkit is started: started
// without a display it aborts, and an argument must end the program with 0
// on any machine. No Qt here.

// True when every argument after the program's name is one of the toolkit's
// options with its value; an option whose value is missing counts as an
// argument of the program's own.
bool OnlyToolkitOptions(int argc, const char* const* argv);
