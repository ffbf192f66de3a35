// Start to first frame: the time from starting mirelon until its first buffer
// swap returns, against a bare GLFW + GLEW window in the same run (the best of
// five rounds each, taken in turn). mirelon runs with the shipped settings
// (music on, so a machine without sound measures the way to the silent
// output). Needs an X display; without one it says so and measures nothing.
#include <fcntl.h>     // open: the programs' output goes to /dev/null
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, exec

#include <algorithm>   // std::min
#include <cstdint>     // std::int64_t nanoseconds
#include <cstdio>      // printf: the result line
#include <cstdlib>     // setenv
#include <ctime>       // clock_gettime
#include <filesystem>  // the stage: settings, timeline and data
#include <string>      // std::to_string: the probe's descriptor and the stage's name

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;

std::int64_t now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Milliseconds from starting `program` in `directory` to its first frame, or
// -1 when it ended without one.
double toFirstFrame(const char* program, const fs::path& directory) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1.0;
    }
    const std::int64_t start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (chdir(directory.c_str()) != 0 || null < 0) {
            _exit(126);
        }
        dup2(null, 1);
        dup2(null, 2);
        setenv("FIRST_FRAME_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("LD_PRELOAD", BENCH_FIRST_FRAME_PROBE, 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::int64_t end = 0;
    const bool framed = read(fds[0], &end, sizeof(end)) == static_cast<ssize_t>(sizeof(end));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return framed ? static_cast<double>(end - start) / 1e6 : -1.0;
}

}  // namespace

// An argument names another mirelon to time (an older build, say).
int main(int argc, char** argv) {
    const char* mirelon = argc > 1 ? argv[1] : BENCH_MIRELON;
    const fs::path stage =
        fs::temp_directory_path() / ("bench_startup-" + std::to_string(getpid()));
    fs::create_directories(stage / "data");
    for (const char* name : {"setup.xml", "timeline.xml"}) {
        fs::copy_file(fs::path(BENCH_CONTENT_DIR) / name, stage / name);
    }
    for (const char* name : {"font.png", "walls.png", "norvane.png", "music.ogg"}) {
        fs::copy_file(fs::path(BENCH_ASSET_DIR) / name, stage / "data" / name);
    }
    double project = 1e30;
    double bare = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const double p = toFirstFrame(mirelon, stage);
        const double b = toFirstFrame(BENCH_BARE_WINDOW, stage);
        if (p < 0.0 || b < 0.0) {
            std::printf("bench_startup skipped: no first frame (no X display?)\n");
            fs::remove_all(stage);
            return 0;
        }
        project = std::min(project, p);
        bare = std::min(bare, b);
    }
    fs::remove_all(stage);
    std::printf("start to first frame   %8.1f ms; bare GLFW + GLEW window %8.1f ms; ratio %.2f "
                "(best of %d)\n",
                project, bare, project / bare, kRounds);
    return 0;
}
