// The argument list that the Windows entry point hands to main.
#ifndef VEXMOOR_WIN_ARGS_H
#define VEXMOOR_WIN_ARGS_H

namespace norvane {
namespace vexmoor {

// Storage for the two arguments and the terminating null entry; main may keep
// the pointers for the whole run, so the entry point holds this statically.
struct WinArgs {
    char mCommandLine[2048];  // the command line, cut to 2047 characters
    char mModulePath[260];    // the program's path, cut to 259 characters
    char* mArgv[3];           // module path, first word of the command line, null
};

// Fills `args` from the program's path and the command line as Windows passes
// them: argv[0] is the path, argv[1] the command line up to its first blank
// (empty when the line is empty or begins with a blank), argv[2] null. Null
// strings count as empty. Throws nothing.
void buildWinArgs(WinArgs& args, const char* modulePath, const char* commandLine);

}  // namespace vexmoor
}  // namespace norvane

#endif
