// The audio layer's tests' fixtures: WAV files of known samples, scratch
// paths, and waits that service the system as a frame loop would.
#ifndef MIRELON_AUDIO_TESTS_MUSIC_SUPPORT_H
#define MIRELON_AUDIO_TESTS_MUSIC_SUPPORT_H

#include "fmod_layer.h"

#include <gtest/gtest.h>

#include "test_files.h"     // testfiles::pcm16Wav, the fixtures' bytes
#include "test_platform.h"  // testplatform::processId: unique scratch names

#include <chrono>      // the pauses between polls
#include <cstdint>     // std::int16_t samples
#include <fstream>     // fixtures
#include <functional>  // std::function conditions
#include <string>      // paths
#include <thread>      // std::this_thread::sleep_for
#include <vector>      // samples

namespace audiotest {

using Clock = std::chrono::steady_clock;

constexpr unsigned int kRate = 44100;
constexpr FMOD_MODE kStream = FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESTREAM;
// Long enough that no seek or pause below races the end on a loaded machine.
constexpr unsigned int kMusicMs = 4000;

// The fixtures' samples: never zero, so a recording shows where music begins and ends.
inline std::int16_t sampleAt(std::size_t frame, int channel) {
    const int value = 1000 + static_cast<int>((frame * 7919) % 20000);
    return static_cast<std::int16_t>(channel == 0 ? value : -value);
}

// A 44.1 kHz 16-bit stereo WAV file of sampleAt.
inline void writeWav(const std::string& path, unsigned int milliseconds) {
    const std::uint32_t frames = kRate * milliseconds / 1000;
    std::vector<std::int16_t> samples;
    samples.reserve(frames * 2);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        samples.push_back(sampleAt(frame, 0));
        samples.push_back(sampleAt(frame, 1));
    }
    std::ofstream out(path, std::ios::binary);
    out << testfiles::pcm16Wav(kRate, 2, samples);
    ASSERT_TRUE(out.good()) << path;
}

inline std::string scratchPath(const std::string& suffix) {
    return std::string(NORVANE_TEST_BINARY_DIR) + "/audio-" +
           std::to_string(testplatform::processId()) + suffix;
}

// Polls a condition, servicing the system as a frame loop would. No deadline:
// a loaded machine only slows the audio thread down, and CTest's timeout ends
// a test whose condition never comes.
inline void waitFor(FMOD::System* system, const std::function<bool()>& condition) {
    system->update();
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->update();
    }
}

inline unsigned int positionOf(FMOD::Channel* channel) {
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_OK);
    return position;
}

inline bool isPlaying(FMOD::Channel* channel) {
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    return playing;
}

}  // namespace audiotest

#endif
