// The tests' system calls on Linux (POSIX and glibc).
#include "test_platform.h"

#include <gtest/gtest.h>  // ADD_FAILURE when the child that peeks fails

#include <cstdlib>  // mkdtemp, setenv, unsetenv, rand

#include <dlfcn.h>     // dlopen: keeping the GL driver loaded
#include <link.h>      // dl_iterate_phdr: finding the GL driver
#include <sys/wait.h>  // waitpid: the child that reads ahead
#include <unistd.h>    // fork, pipe, getpid

namespace testplatform {

std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

bool setEnv(const char* name, const char* value) {
    return setenv(name, value, 1) == 0;
}

void unsetEnv(const char* name) {
    unsetenv(name);
}

int processId() {
    return static_cast<int>(getpid());
}

// Drawn in a forked child, which inherits the generator's state, so that
// this process still draws the same values itself afterwards.
std::vector<int> peekRand(int n) {
    std::vector<int> values(static_cast<std::size_t>(n));
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return values;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        for (int& v : values) {
            v = std::rand();
        }
        const char* p = reinterpret_cast<const char*>(values.data());
        std::size_t left = values.size() * sizeof(int);
        while (left > 0) {
            const ssize_t w = write(fds[1], p, left);
            if (w <= 0) {
                _exit(1);
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        _exit(0);
    }
    close(fds[1]);
    char* p = reinterpret_cast<char*>(values.data());
    std::size_t left = values.size() * sizeof(int);
    while (left > 0) {
        const ssize_t r = read(fds[0], p, left);
        if (r <= 0) {
            break;
        }
        p += r;
        left -= static_cast<std::size_t>(r);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(left, 0u) << "the child did not send every value";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return values;
}

// Under LeakSanitizer, Mesa's driver, unloaded when GLFW terminates, reports
// the blocks it keeps as leaks of an "<unknown module>" that no suppression
// can name. Pinning the loaded driver keeps those blocks reachable.
void keepGLDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string suffix = "_dri.so";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& name : drivers) {
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace testplatform
