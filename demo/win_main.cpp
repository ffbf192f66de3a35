// The Windows entry point: a GUI program without a console starts here and
// hands main a small argument list (see win_args.h). Built only for Windows.
#include "win_args.h"

#include <windows.h>  // WinMain, GetModuleFileNameA

int main(int argc, char** argv);

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    static norvane::vexmoor::WinArgs args;
    char modulePath[260] = {};
    // Unchecked: on failure the path stays empty, which main ignores anyway.
    GetModuleFileNameA(nullptr, modulePath, sizeof(modulePath));
    modulePath[sizeof(modulePath) - 1] = '\0';
    norvane::vexmoor::buildWinArgs(args, modulePath, commandLine);
    return main(2, args.mArgv);
}
