// Runs the real mirelon program in a directory of its own and drives it like
// a viewer: waits for its window, presses keys with xdotool, takes
// screenshots with ImageMagick. Needs $DISPLAY (the tests run under Xvfb).
#ifndef VEXMOOR_TEST_MIRELON_PROCESS_H
#define VEXMOOR_TEST_MIRELON_PROCESS_H

#include <gtest/gtest.h>

#include <sys/resource.h>  // setrlimit: a file-size limit for the program
#include <sys/types.h>     // pid_t
#include <sys/wait.h>      // waitpid and the exit status macros
#include <fcntl.h>         // open for the program's log
#include <signal.h>        // kill for a program left running
#include <unistd.h>        // fork, exec, chdir, dup2

#include <array>
#include <chrono>  // pauses between polls
#include <cstdint>
#include <cstdio>  // popen for the X tools
#include <filesystem>
#include <string>
#include <thread>   // std::this_thread::sleep_for
#include <utility>  // std::pair: environment variables
#include <vector>

namespace vexmoor_test {

using Clock = std::chrono::steady_clock;

// Runs a shell command and returns what it printed; `status` gets its exit status.
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    const int result = pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return out;
}

// An RGB picture, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads a binary PPM (P6, 8 bits per channel).
inline bool parsePpm(const std::string& data, Picture& picture) {
    int maxValue = 0;
    int consumed = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxValue,
                    &consumed) != 3 ||
        maxValue != 255) {
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
    const std::size_t offset =
        static_cast<std::size_t>(consumed) + 1;  // one blank after the header
    if (data.size() < offset + size) {
        return false;
    }
    picture.rgb.assign(data.begin() + offset, data.begin() + offset + size);
    return true;
}

// What a run changes in the program's surroundings.
struct RunOptions {
    // Standard error into mirelon.err of its own instead of mirelon.log.
    bool stderrApart = false;
    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored: writes beyond it fail.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Set in the program's environment (an empty value unsets).
    std::vector<std::pair<std::string, std::string>> environment;
};

// One run of mirelon in `directory`, its output in mirelon.log there. A
// program still running at the end is killed.
class MirelonProcess {
public:
    MirelonProcess(const std::filesystem::path& directory, const std::string& title,
                   const RunOptions& options = {})
        : mTitle(title), mStarted(Clock::now()) {
        const std::string log = (directory / "mirelon.log").string();
        const std::string err = (directory / "mirelon.err").string();
        mPid = fork();
        if (mPid == 0) {
            if (chdir(directory.c_str()) != 0) {
                _exit(126);
            }
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            const int errFd =
                options.stderrApart ? open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
            if (errFd >= 0) {
                dup2(errFd, 2);
                close(errFd);
            }
            for (const auto& [name, value] : options.environment) {
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            if (options.fileSizeLimit != RLIM_INFINITY) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // Keep GL's libraries loaded for LeakSanitizer (keep_libraries.c);
            // in a sanitizer build the preload then precedes the ASan runtime.
            setenv("LD_PRELOAD", MIRELON_PRELOAD, 1);
            const char* asan = getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            execl(MIRELON_PATH, MIRELON_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~MirelonProcess() {
        if (mPid > 0 && !mEnded) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }

    MirelonProcess(const MirelonProcess&) = delete;
    MirelonProcess& operator=(const MirelonProcess&) = delete;

    // True once the program has ended (its status is then in exitStatus()).
    bool poll() {
        if (mEnded) {
            return true;
        }
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mEnded = true;
            mEndedAfter = Clock::now() - mStarted;
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return mEnded;
    }

    // Waits for the program to end. No deadline of its own: a loaded machine
    // only makes the program slower, and CTest's timeout ends a program that hangs.
    bool waitForExit() {
        while (!poll()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Waits for the window to be mapped and to hold the keyboard focus; false
    // when the program ended first. `xdotool windowfocus --sync` is no wait
    // for the focus: it gives up after 500 polls, some 15 seconds, and still
    // reports success, so the focus is asked for and checked here until it holds.
    bool waitForWindow() {
        while (mWindow.empty()) {
            if (poll()) {
                return false;
            }
            const std::string found =
                runCommand("xdotool search --onlyvisible --name '^" + mTitle + "$' 2>/dev/null");
            mWindow = found.substr(0, found.find('\n'));
            if (mWindow.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        while (!hasFocus()) {
            if (poll()) {
                return false;
            }
            runCommand("xdotool windowfocus " + mWindow + " 2>/dev/null");
            if (!hasFocus()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return true;
    }

    // Presses keys (xdotool names, e.g. "Right ctrl+t") in the window.
    void keys(const std::string& names) {
        int status = 0;
        runCommand("xdotool key --delay 100 " + names, &status);
        EXPECT_EQ(status, 0) << "xdotool key " << names;
    }

    // The window's picture as it is on the screen.
    bool screenshot(Picture& picture) {
        return parsePpm(runCommand("import -window " + mWindow + " -depth 8 ppm:- 2>/dev/null"),
                        picture);
    }

    int exitStatus() const { return mStatus; }
    double secondsToExit() const { return std::chrono::duration<double>(mEndedAfter).count(); }

private:
    // True when the window holds the keyboard focus (xdotool prints window ids in decimal).
    bool hasFocus() {
        const std::string focused = runCommand("xdotool getwindowfocus 2>/dev/null");
        return focused.substr(0, focused.find('\n')) == mWindow;
    }

    std::string mTitle;
    Clock::time_point mStarted;
    pid_t mPid = -1;
    bool mEnded = false;
    int mStatus = -1;
    Clock::duration mEndedAfter{};
    std::string mWindow;
};

}  // namespace vexmoor_test

#endif
