#include "core/program_arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's options as its application objects and the X11 platform take them
// out of the command line, written with one or two leading dashes.
constexpr std::array<std::string_view, 16> kWithValue = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowtitle",
    "qwindowicon",
    "session",
    "style",
    "stylesheet",
    "geometry",
    "title",
    "icon",
    "display",
    "name",
    "visual",
};
constexpr std::array<std::string_view, 5> kFlags = {"reverse", "testability", "widgetcount", "nograb",
                                                    "dograb"};
// Options given as "name=value" in one argument.
constexpr std::array<std::string_view, 3> kJoined = {"style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N>
bool Listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool OnlyToolkitOptions(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg.size() < 2 || arg[0] != '-') return false;
        arg.remove_prefix(arg[1] == '-' ? 2 : 1);
        if (Listed(kFlags, arg)) continue;
        if (std::any_of(kJoined.begin(), kJoined.end(),
                        [arg](std::string_view p) { return arg.starts_with(p); }))
            continue;
        if (!Listed(kWithValue, arg) || ++i >= argc) return false;
    }
    return true;
}
