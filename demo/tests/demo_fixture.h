// Helpers shared by the demonstration's tests: a temporary working directory
// and a music file.
#ifndef VEXMOOR_TEST_DEMO_FIXTURE_H
#define VEXMOOR_TEST_DEMO_FIXTURE_H

#include <gtest/gtest.h>  // ::testing::Test, the fixture's base

#include "test_files.h"  // testfiles::TempDir, WorkingDir and pcm16Wav

#include <cmath>    // sin for the tone
#include <cstdint>  // 16-bit samples
#include <string>   // the WAV bytes
#include <vector>   // the tone's samples

namespace vexmoor_test {

using testfiles::TempDir;

// Runs a test inside a temporary working directory (the application reads
// and writes its files relative to it) and returns to the old one afterwards.
class InTempDir : public ::testing::Test {
protected:
    TempDir mDir{"mirelon"};

private:
    testfiles::WorkingDir mCwd{mDir.path()};
};

// A 16-bit mono WAV of a quiet tone, `seconds` long.
inline std::string toneWav(double seconds) {
    const std::uint32_t rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<std::int16_t>(4000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
    }
    return testfiles::pcm16Wav(rate, 1, samples);
}

}  // namespace vexmoor_test

#endif
