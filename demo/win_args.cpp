#include "win_args.h"

#include <cstring>  // strncpy, strcspn: bounded copies and the first blank

namespace norvane {
namespace vexmoor {

namespace {

// Copies `text` into `buffer` of `size` bytes, cut to size - 1 and terminated.
void copyCut(char* buffer, std::size_t size, const char* text) {
    std::memset(buffer, 0, size);
    if (text != nullptr) {
        std::strncpy(buffer, text, size - 1);
    }
}

}  // namespace

void buildWinArgs(WinArgs& args, const char* modulePath, const char* commandLine) {
    copyCut(args.mCommandLine, sizeof(args.mCommandLine), commandLine);
    copyCut(args.mModulePath, sizeof(args.mModulePath), modulePath);
    // Only the first word is kept: the rest of the line is dropped.
    args.mCommandLine[std::strcspn(args.mCommandLine, " \t")] = '\0';
    args.mArgv[0] = args.mModulePath;
    args.mArgv[1] = args.mCommandLine;
    args.mArgv[2] = nullptr;
}

}  // namespace vexmoor
}  // namespace norvane
