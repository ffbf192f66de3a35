// The music player against SDL's real output drivers: "dummy" (silent, real
// time) where the machine has no sound device, "disk" where a test needs to
// hear what was played.
#include "fmod_layer.h"

#include <gtest/gtest.h>

#include "music_support.h"  // writeWav, waitFor and the other fixtures
#include "test_platform.h"  // testplatform: the environment

#include <algorithm>   // std::all_of, std::min
#include <chrono>      // the real-time check and the pauses between polls
#include <csignal>     // std::signal: what SIGINT and SIGTERM do
#include <cstdint>     // std::int16_t samples
#include <cstdio>      // std::remove
#include <fstream>     // fixtures and the disk driver's recording
#include <functional>  // std::function conditions
#include <string>      // paths
#include <thread>      // std::this_thread::sleep_for
#include <vector>      // samples

using namespace audiotest;

namespace {

// A system initialised on whatever output SDL opens, and a WAV fixture.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(mWav, kMusicMs);
        ASSERT_EQ(FMOD_System_Create(&mSystem), FMOD_OK);
        ASSERT_EQ(mSystem->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }

    void TearDown() override {
        closeSystem();
        std::remove(mWav.c_str());
    }

    // Releases the system and with it the output (and its sounds).
    void closeSystem() {
        if (mSystem != nullptr) {
            EXPECT_EQ(mSystem->release(), FMOD_OK);
            mSystem = nullptr;
        }
    }

    FMOD::Sound* open(const std::string& path) {
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(mSystem->createSound(path.c_str(), kStream, nullptr, &sound), FMOD_OK) << path;
        return sound;
    }

    FMOD::Channel* play(FMOD::Sound* sound) {
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(mSystem->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        return channel;
    }

    bool waitUntilPosition(FMOD::Channel* channel, unsigned int atLeast) {
        // Music that stops short of the position never gets there.
        waitFor(mSystem, [&] { return positionOf(channel) >= atLeast || !isPlaying(channel); });
        return positionOf(channel) >= atLeast;
    }

    bool waitUntilEnded(FMOD::Channel* channel) {
        waitFor(mSystem, [&] { return !isPlaying(channel); });
        return !isPlaying(channel);
    }

    std::string mWav = scratchPath(".wav");
    FMOD::System* mSystem = nullptr;
};

// The clock tests run on the WAV written by the test and on an Ogg Vorbis
// file encoded by the build.
class MusicFormats : public Music, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Music::SetUp();
        mPath = GetParam() == std::string("wav") ? mWav : AUDIO_FIXTURE_DIR "/tone.ogg";
    }

    std::string mPath;
};

INSTANTIATE_TEST_SUITE_P(Files, MusicFormats, ::testing::Values("wav", "ogg"));

TEST_P(MusicFormats, KnowsItsLengthInMilliseconds) {
    FMOD::Sound* sound = open(mPath);
    ASSERT_NE(sound, nullptr);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(length, kMusicMs);
}

TEST_P(MusicFormats, PositionAdvancesInRealTime) {
    const auto start = Clock::now();
    FMOD::Channel* channel = play(open(mPath));
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(isPlaying(channel));
    ASSERT_TRUE(waitUntilPosition(channel, 600));
    // Never ahead of the wall clock (less the first mix, which runs at once).
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, 600 - 150);
    EXPECT_LE(positionOf(channel), kMusicMs);
    EXPECT_TRUE(isPlaying(channel));
}

TEST_P(MusicFormats, SeeksForwardAndBack) {
    FMOD::Channel* channel = play(open(mPath));
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->setPosition(2500, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_GE(positionOf(channel), 2500u);
    EXPECT_TRUE(waitUntilPosition(channel, 2600));  // and plays on from there

    ASSERT_EQ(channel->setPosition(500, FMOD_TIMEUNIT_MS), FMOD_OK);
    const unsigned int back = positionOf(channel);
    EXPECT_GE(back, 500u);
    EXPECT_LT(back, 2500u);
    EXPECT_TRUE(isPlaying(channel));
}

// Long enough for several mixes; a paused clock stays put however loaded the machine.
void expectHeld(FMOD::System* system, FMOD::Channel* channel, unsigned int position) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    system->update();
    EXPECT_EQ(positionOf(channel), position);
    EXPECT_TRUE(isPlaying(channel));
}

TEST_P(MusicFormats, PauseHoldsThePosition) {
    FMOD::Channel* channel = play(open(mPath));
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(waitUntilPosition(channel, 200));
    ASSERT_EQ(channel->setPaused(true), FMOD_OK);
    expectHeld(mSystem, channel, positionOf(channel));

    // A seek while paused moves the held position exactly.
    ASSERT_EQ(channel->setPosition(1000, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(positionOf(channel), 1000u);

    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    EXPECT_TRUE(waitUntilPosition(channel, 1100));
}

TEST_P(MusicFormats, StartsPausedAtTheBeginning) {
    FMOD::Sound* sound = open(mPath);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(mSystem->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    expectHeld(mSystem, channel, 0);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    EXPECT_TRUE(waitUntilPosition(channel, 100));
}

TEST_P(MusicFormats, EndsAndReplaysFromTheStart) {
    FMOD::Sound* sound = open(mPath);
    FMOD::Channel* channel = play(sound);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->setPosition(kMusicMs - 300, FMOD_TIMEUNIT_MS), FMOD_OK);
    ASSERT_TRUE(waitUntilEnded(channel));
    EXPECT_EQ(positionOf(channel), kMusicMs);
    EXPECT_NE(channel->setPosition(100, FMOD_TIMEUNIT_MS), FMOD_OK);  // nothing left to seek in

    EXPECT_EQ(play(sound), channel);
    EXPECT_TRUE(isPlaying(channel));
    EXPECT_LT(positionOf(channel), kMusicMs - 300);
    EXPECT_TRUE(waitUntilPosition(channel, 300));
}

// Ctrl+C and kill still end a program that plays music: the output leaves the
// signals' actions as they were.
TEST_F(Music, LeavesInterruptAndTerminateToTheProgram) {
    for (int sig : {SIGINT, SIGTERM}) {
        // signal() is what both systems have; the action read is put back.
        const auto handler = std::signal(sig, SIG_DFL);
        EXPECT_EQ(handler, SIG_DFL) << sig;
        std::signal(sig, handler);
    }
}

TEST_F(Music, SeekingPastTheEndEndsTheMusic) {
    FMOD::Channel* channel = play(open(mWav));
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->setPosition(kMusicMs + 5000, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_FALSE(isPlaying(channel));
    EXPECT_EQ(positionOf(channel), kMusicMs);
}

TEST_F(Music, CreateSoundFailsForMissingOrUndecodableFiles) {
    const std::string dir = std::string(NORVANE_TEST_BINARY_DIR);
    const std::string path = scratchPath(".bad");
    std::string garbage;
    for (int i = 0; i < 5000; ++i) {
        garbage += static_cast<char>((i * 131 + 7) % 251);
    }
    std::string wav;
    {
        std::ifstream in(mWav, std::ios::binary);
        wav.assign(std::istreambuf_iterator<char>(in), {});
    }
    const struct {
        const char* what;
        std::string content;  // written to path; empty name means use `name`
        std::string name;
    } cases[] = {
        {"missing file", "", dir + "/no-such-music.ogg"},
        {"directory", "", dir},
        {"empty file", "", path},
        {"bytes of no format", garbage, path},
        {"WAV cut inside its header", wav.substr(0, 30), path},
        {"Ogg magic, then nothing", "OggS", path},
    };
    for (const auto& c : cases) {
        if (c.name == path) {
            std::ofstream(path, std::ios::binary) << c.content;
        }
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(mSystem->createSound(c.name.c_str(), kStream, nullptr, &sound), FMOD_ERR_FILE)
            << c.what;
        EXPECT_EQ(sound, nullptr) << c.what;
    }
    std::remove(path.c_str());
}

TEST_F(Music, RefusesCallsThatCannotBeServed) {
    unsigned int version = 0;
    EXPECT_EQ(mSystem->getVersion(&version), FMOD_OK);
    EXPECT_GE(version, FMOD_REQUIRED_VERSION);
    EXPECT_EQ(mSystem->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);

    FMOD::Sound* sound = open(mWav);
    ASSERT_NE(sound, nullptr);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(mSystem->playSound(1, sound, false, &channel), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(mSystem->playSound(FMOD_CHANNEL_FREE, nullptr, false, &channel),
              FMOD_ERR_INVALID_PARAM);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, 2), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel, nullptr);

    // A fresh system: nothing works before init, and init wants a channel.
    FMOD::System* other = nullptr;
    ASSERT_EQ(FMOD_System_Create(&other), FMOD_OK);
    FMOD::Sound* notOpened = nullptr;
    EXPECT_EQ(other->createSound(mWav.c_str(), kStream, nullptr, &notOpened),
              FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(other->update(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(other->init(0, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(other->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(other->playSound(0, sound, false, &channel), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(other->release(), FMOD_OK);
}

// One music stream plays at a time: releasing it, or another system starting
// its own, stops the channel, which then reports so instead of touching a
// freed decoder.
TEST_F(Music, ChannelLosesItsMusicWhenReleasedOrTakenOver) {
    FMOD::Sound* sound = open(mWav);
    FMOD::Channel* channel = play(sound);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(sound->release(), FMOD_OK);
    EXPECT_FALSE(isPlaying(channel));
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);

    channel = play(open(mWav));
    FMOD::System* other = nullptr;
    ASSERT_EQ(FMOD_System_Create(&other), FMOD_OK);
    ASSERT_EQ(other->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD::Sound* otherSound = nullptr;
    ASSERT_EQ(other->createSound(mWav.c_str(), kStream, nullptr, &otherSound), FMOD_OK);
    FMOD::Channel* otherChannel = nullptr;
    ASSERT_EQ(other->playSound(FMOD_CHANNEL_FREE, otherSound, false, &otherChannel), FMOD_OK);
    EXPECT_FALSE(isPlaying(channel));
    EXPECT_TRUE(isPlaying(otherChannel));
    EXPECT_EQ(other->release(), FMOD_OK);  // its sound goes with it
    EXPECT_FALSE(isPlaying(channel));
}

// The "disk" driver writes what would be heard to a file, in the output's
// format: 44.1 kHz, 16-bit, stereo.
class DiskOutput : public Music {
protected:
    void SetUp() override {
        testplatform::setEnv("SDL_AUDIODRIVER", "disk");
        testplatform::setEnv("SDL_DISKAUDIOFILE", mRecording.c_str());
        Music::SetUp();
    }

    void TearDown() override {
        Music::TearDown();
        std::remove(mShort.c_str());
        testplatform::unsetEnv("SDL_AUDIODRIVER");
        testplatform::unsetEnv("SDL_DISKAUDIOFILE");
        std::remove(mRecording.c_str());
    }

    // The recording, complete once the system is released.
    std::vector<std::int16_t> recording() {
        closeSystem();
        std::ifstream in(mRecording, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] =
                static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        }
        return samples;
    }

    // The first frame of the recording that is not silent.
    static std::size_t firstSound(const std::vector<std::int16_t>& samples) {
        std::size_t frame = 0;
        while (2 * frame + 1 < samples.size() && samples[2 * frame] == 0 &&
               samples[2 * frame + 1] == 0) {
            ++frame;
        }
        return frame;
    }

    // True when every frame from `frame` to the end of the recording is silent.
    static bool silentFrom(const std::vector<std::int16_t>& samples, std::size_t frame) {
        return std::all_of(samples.begin() + std::min(samples.size(), 2 * frame), samples.end(),
                           [](std::int16_t sample) { return sample == 0; });
    }

    // How many frames from `start` on match the fixture's music, sample for sample.
    static std::size_t matchingFrames(const std::vector<std::int16_t>& samples, std::size_t start) {
        std::size_t frame = 0;
        while (2 * (start + frame) + 1 < samples.size() &&
               samples[2 * (start + frame)] == sampleAt(frame, 0) &&
               samples[2 * (start + frame) + 1] == sampleAt(frame, 1)) {
            ++frame;
        }
        return frame;
    }

    std::string mRecording = scratchPath(".raw");
    std::string mShort = scratchPath("-short.wav");
};

TEST_F(DiskOutput, WritesTheMusicSampleForSample) {
    writeWav(mShort, 1000);
    FMOD::Channel* channel = play(open(mShort));
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(waitUntilEnded(channel));
    const std::vector<std::int16_t> samples = recording();
    const std::size_t start = firstSound(samples);
    EXPECT_EQ(matchingFrames(samples, start), kRate);
    EXPECT_TRUE(silentFrom(samples, start + kRate));  // until the output closed
}

TEST_F(DiskOutput, MuteWritesSilenceWhileTheClockRuns) {
    writeWav(mShort, 3000);
    FMOD::Channel* channel = play(open(mShort));
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(waitUntilPosition(channel, 500));
    const unsigned int unmutedUntil = positionOf(channel);
    ASSERT_EQ(channel->setMute(true), FMOD_OK);
    const unsigned int mutedFrom = positionOf(channel);
    ASSERT_LT(mutedFrom, 3000u);
    ASSERT_TRUE(waitUntilEnded(channel));
    EXPECT_EQ(positionOf(channel), 3000u);

    const std::vector<std::int16_t> samples = recording();
    const std::size_t start = firstSound(samples);
    EXPECT_GE(matchingFrames(samples, start), std::size_t{unmutedUntil} * kRate / 1000);
    // Everything mixed after the call is silent, through the music's end.
    const std::size_t mutedAt = start + (std::size_t{mutedFrom} + 1) * kRate / 1000;
    ASSERT_GE(samples.size() / 2, start + 3 * kRate);
    EXPECT_TRUE(silentFrom(samples, mutedAt));
}

}  // namespace
