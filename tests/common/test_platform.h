// What the tests need from the operating system where POSIX and Windows
// offer it differently: test_platform_posix.cpp and test_platform_win32.cpp
// implement it, and the build compiles the one for its target.
#ifndef NORVANE_TESTS_TEST_PLATFORM_H
#define NORVANE_TESTS_TEST_PLATFORM_H

#include <filesystem>  // std::filesystem::path: directories made
#include <string>      // prefixes of directory names
#include <vector>      // values of rand()

namespace testplatform {

// Makes a new, empty directory under the system's temporary directory whose
// name starts with `prefix` and is unique on the machine; returns its path,
// or an empty path when none could be made.
std::filesystem::path makeTempDir(const std::string& prefix);

// Sets the environment variable `name` of this process to `value`, seen by
// the C library and by the system's own calls alike; false when it could
// not be set.
bool setEnv(const char* name, const char* value);

// Removes the environment variable `name` from this process.
void unsetEnv(const char* name);

// The id of this process.
int processId();

// The next n values of rand() on this thread, as the code under test would
// draw them; afterwards rand() still returns exactly these values next.
std::vector<int> peekRand(int n);

// Keeps the loaded OpenGL driver in memory to the end of the process, so
// that a leak checker still finds the blocks it holds (see the POSIX form).
// Call after the first context was made.
void keepGLDriverLoaded();

}  // namespace testplatform

#endif
