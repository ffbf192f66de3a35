// randomFloat of a value of rand(), as the effects compute it on each
// platform: the tests replay the draws with it.
#ifndef VEXMOOR_TEST_RANDOM_UNIT_H
#define VEXMOOR_TEST_RANDOM_UNIT_H

namespace vexmoor_test {

inline float unitOf(int r) {
#if defined(_WIN32)
    return static_cast<float>(r) / 32767.0f;  // that run-time's RAND_MAX
#else
    return static_cast<float>(r) * (1.0f / 2147483648.0f);  // × 2^-31
#endif
}

}  // namespace vexmoor_test

#endif
