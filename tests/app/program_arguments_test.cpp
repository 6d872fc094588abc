// Which command lines start the program: nothing, or the toolkit's own
// options with their values; any other argument ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_arguments.h"

namespace {

bool Starts(std::vector<const char*> args) {
    args.insert(args.begin(), "varnis-tarvel");
    return OnlyToolkitOptions(int(args.size()), args.data());
}

TEST(ProgramArguments, OnlyTheToolkitsOwnOptionsStartTheProgram) {
    struct Case {
        std::vector<const char*> args;
        bool starts;
    } const cases[] = {
        {{}, true},
        // Arguments of the program's own: it has none.
        {{" "}, false},
        {{""}, false},
        {{"x"}, false},
        {{"--help"}, false},
        {{"-"}, false},
        {{"--"}, false},
        {{"-platformx", "offscreen"}, false},
        // The toolkit's options, with one or two dashes, and their values.
        {{"-platform", "offscreen"}, true},
        {{"--platform", "offscreen"}, true},
        {{"-style=fusion", "-reverse"}, true},
        {{"-style", "fusion", "-stylesheet", "a.qss", "-qwindowtitle", "T"}, true},
        {{"-display", ":1", "-name", "vt", "-geometry", "800x600+0+0"}, true},
        // A value the toolkit never got, or a word beside the options.
        {{"-platform"}, false},
        {{"-reverse", "-style"}, false},
        {{"-platform", "offscreen", "x"}, false},
        {{"x", "-platform", "offscreen"}, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string("'") + a + "' ";
        EXPECT_EQ(Starts(c.args), c.starts) << line;
    }
}

}  // namespace
