/*
 * Checks that buildWinArgs fills WinArgs.mArgv with the module path, then at most the first word
 * of the command line, then a null entry. The cases cover how a word ends, empty and null inputs,
 * and the cuts applied to a long command line and a long module path.
 */
#include "win_args.h"

#include <gtest/gtest.h>

#include <string>

using norvane::vexmoor::buildWinArgs;
using norvane::vexmoor::WinArgs;

// A space or tab ends the word; a leading blank gives an empty word; a null command line reads
// like an empty one.
TEST(WinArgs, KeepsThePathAndTheFirstWord) {
    const struct {
        const char* commandLine;
        const char* firstWord;
    } cases[] = {
        {"play", "play"}, {"one two three", "one"}, {"tab\tseparated", "tab"},
        {"", ""},         {" leading blank", ""},   {nullptr, ""},
    };
    for (const auto& c : cases) {
        WinArgs args;
        buildWinArgs(args, "C:\\demo\\mirelon.exe", c.commandLine);
        EXPECT_STREQ(args.mArgv[0], "C:\\demo\\mirelon.exe");
        EXPECT_STREQ(args.mArgv[1], c.firstWord) << (c.commandLine ? c.commandLine : "(null)");
        // The list always holds exactly two strings followed by a null pointer.
        EXPECT_EQ(args.mArgv[2], nullptr);
    }
}

// With the only blank at index 2100 beyond the 2047-character cut, the kept part is a single word
// of 2047 characters.
TEST(WinArgs, CutsALongCommandLineTo2047Characters) {
    std::string line(3000, 'x');
    line[2100] = ' ';  // the first blank lies beyond the cut
    WinArgs args;
    buildWinArgs(args, "m.exe", line.c_str());
    EXPECT_EQ(std::string(args.mArgv[1]), std::string(2047, 'x'));
}

// A 400-character path is cut to 259 characters; the command line is unaffected.
TEST(WinArgs, CutsALongModulePathTo259Characters) {
    const std::string path(400, 'p');
    WinArgs args;
    buildWinArgs(args, path.c_str(), "a");
    EXPECT_EQ(std::string(args.mArgv[0]), std::string(259, 'p'));
    EXPECT_STREQ(args.mArgv[1], "a");
}

// A null module path gives an empty string rather than a null entry.
TEST(WinArgs, AMissingPathStaysEmpty) {
    WinArgs args;
    buildWinArgs(args, nullptr, "x y");
    EXPECT_STREQ(args.mArgv[0], "");
    EXPECT_STREQ(args.mArgv[1], "x");
}
