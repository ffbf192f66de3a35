// The tests' system calls on Windows (the Win32 API and the C run-time).
#include "test_platform.h"

#include <gtest/gtest.h>  // ADD_FAILURE when the generator is not the one expected

#include <cstdint>       // the generator's 32-bit state
#include <cstdlib>       // _putenv_s, rand, srand
#include <random>        // std::random_device: unlikely directory names
#include <system_error>  // std::error_code: a name already taken

#include <windows.h>  // GetCurrentProcessId

namespace testplatform {

std::filesystem::path makeTempDir(const std::string& prefix) {
    // No mkdtemp here: create_directory fails on a name that exists, so a
    // name taken in the meantime just leads to the next one.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return {};
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            base / (prefix + "-" + std::to_string(processId()) + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir, error)) {
            return dir;
        }
    }
    return {};
}

// _putenv_s changes the process's own environment as well, which SDL and
// child processes read.
bool setEnv(const char* name, const char* value) {
    return _putenv_s(name, value) == 0;
}

void unsetEnv(const char* name) {
    _putenv_s(name, "");
}

int processId() {
    return static_cast<int>(GetCurrentProcessId());
}

namespace {

// The C run-time's rand(): a linear congruential generator per thread whose
// state srand sets; each value is bits 16 to 30 of the next state.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

std::uint32_t inverseOfMultiplier() {
    std::uint32_t inverse = kMultiplier;  // Newton's iteration, 3 bits to start with
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - kMultiplier * inverse;
    }
    return inverse;
}

}  // namespace

// No child process shares this thread's generator, so the values are drawn
// here and the generator is wound back: the values show bits 16 to 30 of
// each state, the other bits of the first state are found by trying them all
// against the values that follow (bit 31 never shows in any value, so either
// choice gives the same values), and srand sets the state before them again.
std::vector<int> peekRand(int n) {
    std::vector<int> values(static_cast<std::size_t>(n < 8 ? 8 : n));
    for (int& v : values) {
        v = std::rand();
    }
    int found = 0;
    std::uint32_t first = 0;
    for (std::uint32_t low = 0; low < 0x10000u; ++low) {
        std::uint32_t state = (static_cast<std::uint32_t>(values[0]) << 16) | low;
        bool matches = true;
        for (std::size_t i = 1; i < values.size() && matches; ++i) {
            state = state * kMultiplier + kIncrement;
            matches = static_cast<int>((state >> 16) & 0x7fffu) == values[i];
        }
        if (matches) {
            ++found;
            first = (static_cast<std::uint32_t>(values[0]) << 16) | low;
        }
    }
    if (found != 1) {
        ADD_FAILURE() << "rand() is not the C run-time's generator (" << found << " states fit)";
    }
    std::srand((first - kIncrement) * inverseOfMultiplier());
    values.resize(static_cast<std::size_t>(n));
    return values;
}

// No leak checker runs on Windows: nothing to keep.
void keepGLDriverLoaded() {}

}  // namespace testplatform
