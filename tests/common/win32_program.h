// Windows tests only: where the programs they start lie, beside the test
// program itself, as Windows names them.
#ifndef NORVANE_TESTS_WIN32_PROGRAM_H
#define NORVANE_TESTS_WIN32_PROGRAM_H

#include <string>  // paths

#include <windows.h>  // GetModuleFileNameA

namespace testfiles {

// `relative` (e.g. "probe.exe" or "..\\mirelon.exe") from this test
// program's folder.
inline std::string besideThisProgram(const std::string& relative) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + relative;
}

}  // namespace testfiles

#endif
