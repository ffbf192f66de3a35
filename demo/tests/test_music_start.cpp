// Music that cannot play: the layer refuses playSound (here for a released
// sound) at the start and at a loop restart; the run goes on without music,
// its clock from the display's timer.
#include "demo_fixture.h"
#include "vexmoor.h"
#include "../../tests/display/display_fixture.h"  // keepGLDriverLoaded

#include <norvane/dis_display.h>  // DisplayGL::getTime, requestClose

#include <fmod_layer.h>  // FMOD::Sound::release, taking the music away

#include <limits>  // infinity and NaN start marks

namespace {

// The application that takes its sound away before the run or in its first
// frame, then closes its window after a few frames.
class Probe : public norvane::vexmoor::Vexmoor {
public:
    using Vexmoor::mLength;
    using Vexmoor::mLoop;
    using Vexmoor::mStart;
    using Vexmoor::withMusic;

    // Releases the sound and forgets it: the layer's playSound then fails.
    void dropSound() {
        mSound->release();
        mSound = nullptr;
    }

    void onFrame() override {
        ++mFrames;
        if (mFrames == 1) {
            displaytest::keepGLDriverLoaded();  // its leftovers stay reachable for LSan
            if (withMusic()) {                  // where the seek to the start mark left the music
                mChannel->isPlaying(&mPlayingAtFirstFrame);
                mChannel->getPosition(&mPositionAtFirstFrame, FMOD_TIMEUNIT_MS);
            }
            if (mDropInFirstFrame) {
                EXPECT_TRUE(withMusic());
                if (withMusic()) {
                    dropSound();  // the music is over: the loop restarts it
                }
            }
        }
        Vexmoor::onFrame();
        mMusicTimeIsClock = mMusicTime == mTime;
        mTimeUpTo = static_cast<float>(mDisplay->getTime());
        mTimeRead = mTime;
        if (mFrames == 3) {
            mDisplay->requestClose();
        }
    }

    bool mDropInFirstFrame = false;
    bool mPlayingAtFirstFrame = false;
    unsigned int mPositionAtFirstFrame = 0;
    int mFrames = 0;
    bool mMusicTimeIsClock = false;
    float mTimeRead = -1.0f;
    float mTimeUpTo = -1.0f;
};

// Settings with a small window and a tone of `seconds` as the music.
class MusicStart : public vexmoor_test::InTempDir {
protected:
    void writeSetup(double seconds) {
        mDir.write("tone.wav", vexmoor_test::toneWav(seconds));
        mDir.write("setup.xml", "<demo><display width=\"160\" height=\"120\"/>"
                                "<music filename=\"tone.wav\"/></demo>");
    }
};

TEST_F(MusicStart, MusicThatCannotPlayLeavesTheRunWithoutMusic) {
    writeSetup(0.5);
    const struct {
        const char* name;
        bool atLoopRestart;
        float length;  // 300 s without music from the start, else the tone's
    } cases[] = {{"at the start", false, 300.0f}, {"at a loop restart", true, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;  // one at a time: only one display may exist
        probe.loadSetup();
        ASSERT_TRUE(probe.withMusic());
        probe.mLoop = c.atLoopRestart;
        probe.mDropInFirstFrame = c.atLoopRestart;
        if (!c.atLoopRestart) {
            probe.dropSound();
        }
        probe.run();  // returns when the window closes, having not crashed
        EXPECT_EQ(probe.mFrames, 3);
        EXPECT_FALSE(probe.withMusic());
        EXPECT_EQ(probe.mLength, c.length);
        EXPECT_TRUE(probe.mMusicTimeIsClock);
        EXPECT_GE(probe.mTimeRead, 0.0f);
        EXPECT_LE(probe.mTimeRead, probe.mTimeUpTo);
    }
}

// A start mark beyond the music's range of milliseconds seeks the music to
// its end, NaN to its start; the clock takes the mark as it is.
TEST_F(MusicStart, AStartMarkOutOfTheMillisecondRangeSeeksToTheEndOrTheStart) {
    writeSetup(2.0);
    const struct {
        const char* name;
        float start;
        bool playing;  // false: the music is over
    } cases[] = {{"4294967.3 s", 4294967.3f, false},
                 {"5e6 s", 5e6f, false},
                 {"infinity", std::numeric_limits<float>::infinity(), false},
                 {"NaN", std::numeric_limits<float>::quiet_NaN(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        probe.loadSetup();
        ASSERT_TRUE(probe.withMusic());
        probe.mStart = c.start;
        probe.mLoop = true;  // the frame handler starts the music over instead of exit(0)
        probe.run();
        EXPECT_EQ(probe.mPlayingAtFirstFrame, c.playing);
        if (c.playing) {
            EXPECT_LT(probe.mPositionAtFirstFrame, 1000u);
        }
    }
}

}  // namespace
