// Runs a piece of a test in a forked child, for limits and identities that
// must not touch the test process (file-size and memory limits, a dropped
// user id, a kill in the middle of a write).
#ifndef NORVANE_TESTS_CHILD_PROCESS_H
#define NORVANE_TESTS_CHILD_PROCESS_H

#include <gtest/gtest.h>  // ADD_FAILURE when the child cannot be started

#include <functional>  // std::function: the child's work

#include <sys/wait.h>  // waitpid and the status macros
#include <unistd.h>    // fork, _exit

namespace testfiles {

// What became of a child: its exit code, or the signal that ended it.
struct ChildEnd {
    int code = -1;   // the exit code; -1 when a signal ended it
    int signal = 0;  // the signal that ended it, else 0
};

// Forks, runs `work` in the child and exits with what it returns (an
// exception leaves with 125); waits for the child and says how it ended.
inline ChildEnd runInChild(const std::function<int()>& work) {
    ChildEnd end;
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return end;
    }
    if (child == 0) {
        int code = 125;
        try {
            code = work();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid failed";
    } else if (WIFEXITED(status)) {
        end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

}  // namespace testfiles

#endif
