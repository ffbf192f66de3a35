// The values that rand() will return next, read without consuming them, and
// randomFloat of such a value as the effects compute it on this platform.
#ifndef VEXMOOR_TEST_RAND_REPLAY_H
#define VEXMOOR_TEST_RAND_REPLAY_H

#include <gtest/gtest.h>  // failures inside the helpers

#include <cstdint>  // the Windows generator's 32-bit state
#include <cstdlib>  // rand, srand
#include <vector>   // the values

#if !defined(_WIN32)
#include <sys/wait.h>  // waitpid: the child that reads ahead
#include <unistd.h>    // fork, pipe
#endif

namespace vexmoor_test {

#if defined(_WIN32)

// randomFloat of a value of rand(): RAND_MAX is 32767 there.
inline float unitOf(int r) {
    return static_cast<float>(r) / 32767.0f;
}

namespace detail {

// The C run-time's generator: a 32-bit linear congruence whose bits 16..30
// are each value.
constexpr std::uint32_t kMul = 214013u;
constexpr std::uint32_t kAdd = 2531011u;
inline std::uint32_t step(std::uint32_t s) {
    return s * kMul + kAdd;
}
inline int output(std::uint32_t s) {
    return static_cast<int>((s >> 16) & 0x7fff);
}

}  // namespace detail

// There is no fork to read ahead in: three values are drawn, the state that
// made them is found (its low 16 bits tried all; bit 31 never shows in any
// value, so it stays 0), the generator is set back with srand to where it
// was, and the values are computed from there.
inline std::vector<int> peekRand(int n) {
    using namespace detail;
    const int a = std::rand();
    const int b = std::rand();
    const int c = std::rand();
    std::uint32_t found = 0;
    int matches = 0;
    for (std::uint32_t low = 0; low < (1u << 16); ++low) {
        // State after drawing a: its bits 16..30 are a.
        const std::uint32_t s = low | (static_cast<std::uint32_t>(a) << 16);
        if (output(step(s)) == b && output(step(step(s))) == c) {
            found = s;
            ++matches;
        }
    }
    EXPECT_EQ(matches, 1) << "rand() is not the generator this helper knows";
    // Inverse of the multiplier modulo 2^32 (Newton's iteration), to go back
    // one step from the state after a to the state before it.
    std::uint32_t inverse = kMul;
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - kMul * inverse;
    }
    const std::uint32_t before = (found - kAdd) * inverse;
    std::srand(before);
    std::vector<int> values(static_cast<std::size_t>(n));
    std::uint32_t s = before;
    for (int& v : values) {
        s = step(s);
        v = output(s);
    }
    return values;
}

#else

// randomFloat of a value of rand(): × 2^-31 in single precision.
inline float unitOf(int r) {
    return static_cast<float>(r) * (1.0f / 2147483648.0f);
}

// Drawn in a forked child, so that this process still draws them itself
// afterwards.
inline std::vector<int> peekRand(int n) {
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

#endif

}  // namespace vexmoor_test

#endif
