// End to end on Windows: the real mirelon.exe, started in a folder of its own
// with its output in files, ended by its own logic or by closing its window.
// Every failure is one "mirelon: " line and exit status 1, as on Linux.
#include "demo_fixture.h"    // TempDir, toneWav
#include "start_failures.h"  // kStartFailures: each failure and its line
#include "win32_program.h"   // besideThisProgram: mirelon.exe

#include <filesystem>  // the stage's data folder
#include <functional>  // what a test does while the program runs
#include <string>      // settings, output

#include <windows.h>  // CreateProcessA, FindWindowA, PostMessageA

namespace {

using vexmoor_test::TempDir;

// A folder with the images every run reads at start, a one-effect timeline
// and settings that show the window `title`; `music` is the music element.
class Stage {
public:
    explicit Stage(const std::string& music = "<music mute=\"nosound\"/>")
        : mTitle("mirelon-win-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++sCount)) {
        std::filesystem::create_directory(mDir.path() / "data");
        for (const char* name : {"font.png", "walls.png", "norvane.png"}) {
            std::filesystem::copy_file(std::filesystem::path(MIRELON_ASSET_DIR) / name,
                                       mDir.path() / "data" / name);
        }
        mDir.write("timeline.xml", "<script>\n"
                                   "  <effect name=\"clear\" start=\"0\" end=\"300\"/>\n"
                                   "</script>\n");
        mSetup = "<demo>\n  <time start=\"0\" loop=\"off\"/>\n  <display width=\"320\" "
                 "height=\"240\" title=\"" +
                 mTitle + "\"/>\n  " + music +
                 "\n  <osd show=\"off\"/>\n  <script filename=\"timeline.xml\"/>\n</demo>\n";
        mDir.write("setup.local.xml", mSetup);
    }

    const TempDir& dir() const { return mDir; }
    const std::string& title() const { return mTitle; }
    const std::string& setup() const { return mSetup; }

private:
    static inline int sCount = 0;
    TempDir mDir{"mirelon-win"};
    std::string mTitle;
    std::string mSetup;
};

struct Ending {
    DWORD status = 999;
    std::string errors;  // standard error
};

// The C library's text streams end each line with "\r\n" on Windows.
std::string unixLines(std::string text) {
    for (std::string::size_type at; (at = text.find("\r\n")) != std::string::npos;) {
        text.erase(at, 1);
    }
    return text;
}

// An inheritable handle to a new file for the program's output.
HANDLE outputFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    return CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs mirelon.exe (beside this test's folder) in the stage until it ends;
// `whileRunning` gets the process while it runs.
Ending runToTheEnd(const Stage& stage, const std::function<void(HANDLE)>& whileRunning = nullptr) {
    const std::string program = testfiles::besideThisProgram("..\\mirelon.exe");
    HANDLE out = outputFile(stage.dir().path() / "mirelon.out");
    HANDLE err = outputFile(stage.dir().path() / "mirelon.err");
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::string commandLine = "\"" + program + "\"";
    PROCESS_INFORMATION process = {};
    const std::string folder = stage.dir().path().string();
    Ending ending;
    if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
        if (whileRunning) {
            whileRunning(process.hProcess);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &ending.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "could not start " << program << ": error " << GetLastError();
    }
    CloseHandle(out);
    CloseHandle(err);
    ending.errors = unixLines(stage.dir().read("mirelon.err"));
    return ending;
}

// Waits until the program's window exists, then closes it as a viewer would:
// the orderly end, settings saved. False when the program ended first.
bool closeWindowOnceShown(const Stage& stage, HANDLE process) {
    HWND window = nullptr;
    while ((window = FindWindowA(nullptr, stage.title().c_str())) == nullptr) {
        if (WaitForSingleObject(process, 20) != WAIT_TIMEOUT) {
            return false;
        }
    }
    return PostMessageA(window, WM_CLOSE, 0, 0) != 0;
}

TEST(MirelonWindows, FailuresAtStartAreOneLineAndExitStatusOne) {
    for (const auto& c : vexmoor_test::kStartFailures) {
        SCOPED_TRACE(c.name);
        Stage stage;
        c.spoil(stage.dir());
        const bool settings = stage.dir().exists("setup.local.xml");
        const std::string before = settings ? stage.dir().read("setup.local.xml") : "";
        const Ending ending = runToTheEnd(stage);
        EXPECT_EQ(ending.status, 1u);
        EXPECT_EQ(ending.errors, c.line);
        if (settings) {
            EXPECT_EQ(stage.dir().read("setup.local.xml"), before);  // nothing saved
        }
    }
}

// A settings file marked read-only is not replaced: the changes are lost,
// one line says so, the file stays as it was and the exit stays normal.
TEST(MirelonWindows, ASaveThatIsRefusedIsReportedAndTheExitStaysNormal) {
    Stage stage;
    const std::string path = (stage.dir().path() / "setup.local.xml").string();
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const Ending ending = runToTheEnd(
        stage, [&](HANDLE process) { EXPECT_TRUE(closeWindowOnceShown(stage, process)); });
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ending.status, 0u) << ending.errors;
    EXPECT_EQ(ending.errors, "mirelon: setup.local.xml: could not save the settings\n");
    EXPECT_EQ(stage.dir().read("setup.local.xml"), stage.setup());
}

// The orderly end writes the settings back, through the atomic replacement.
TEST(MirelonWindows, ClosingTheWindowRewritesTheSettings) {
    Stage stage;
    const Ending ending = runToTheEnd(
        stage, [&](HANDLE process) { EXPECT_TRUE(closeWindowOnceShown(stage, process)); });
    EXPECT_EQ(ending.status, 0u) << ending.errors;
    EXPECT_EQ(ending.errors, "");
    EXPECT_NE(stage.dir().read("setup.local.xml"), stage.setup());  // written out anew
    EXPECT_FALSE(stage.dir().exists(".setup.local.xml.tmp"));
}

// Without a sound device (here: only a driver that no machine has) the music
// plays on the silent output and one line says so; its end ends the program.
TEST(MirelonWindows, WithoutASoundDeviceOneLineSaysTheMusicPlaysSilently) {
    Stage stage("<music mute=\"off\" filename=\"tone.wav\"/>");
    stage.dir().write("tone.wav", vexmoor_test::toneWav(1.0));
    SetEnvironmentVariableA("SDL_AUDIODRIVER", "no-such-driver");  // the program inherits it
    const Ending ending = runToTheEnd(stage);
    SetEnvironmentVariableA("SDL_AUDIODRIVER", nullptr);
    EXPECT_EQ(ending.status, 0u);
    EXPECT_EQ(ending.errors, "mirelon: no audio device found: the music plays silently\n");
}

}  // namespace
