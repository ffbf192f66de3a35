// WinMain, the Windows entry point, in a real process: the probe program is
// built with it and reports the argument list that reached main.
#include <gtest/gtest.h>

#include "test_files.h"     // testfiles::TempDir: the report's folder
#include "win32_program.h"  // besideThisProgram: the probe

#include <string>  // command lines and reports
#include <vector>  // the report's lines

#include <windows.h>  // CreateProcessA, WaitForSingleObject

namespace {

// The probe beside this test program, as Windows names it.
std::string probePath() {
    return testfiles::besideThisProgram("winmain_probe.exe");
}

// Starts the probe with `arguments` after its quoted name, waits for it and
// returns the lines it wrote (empty when it did not run to its end).
std::vector<std::string> run(const std::string& arguments) {
    testfiles::TempDir dir("winmain");
    const std::string report = (dir.path() / "report.txt").string();
    SetEnvironmentVariableA("WINMAIN_PROBE_OUT", report.c_str());
    const std::string probe = probePath();
    std::string commandLine = "\"" + probe + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        ADD_FAILURE() << "could not start " << probe << ": error " << GetLastError();
        return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u) << "the probe's main did not end normally";
    std::vector<std::string> lines;
    const std::string text = dir.read("report.txt");
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(WinMain, MainGetsTheModulePathAndTheFirstWordOfTheCommandLine) {
    struct Case {
        const char* what;
        std::string arguments;
        std::string second;
    };
    const Case cases[] = {
        {"no command line", "", ""},
        {"one word", "demo", "demo"},
        {"the rest dropped", "first second third", "first"},
        {"a tab ends the word too", "first\tsecond", "first"},
        // Cut to the first 2047 characters of a 3000-character line.
        {"a long line", std::string(3000, 'x'), std::string(2047, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = run(c.arguments);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "2");
        EXPECT_EQ(lines[1], probePath());
        EXPECT_EQ(lines[2], c.second);
        EXPECT_EQ(lines[3], "end");
    }
}

}  // namespace
