// The viewer's keys and the end of the run without music: what each key does
// to the clock, the start mark, the pause and the position bar, and what the
// frame handler does past the length, with the real display's timer.
#include "demo_fixture.h"
#include "vexmoor.h"

#include <norvane/dis_listener.h>  // display::InputEvent and the key codes

#include <functional>  // std::function: per-case checks
#include <vector>

namespace {

using norvane::display::InputEvent;

class Probe : public norvane::vexmoor::Vexmoor {
public:
    using Vexmoor::mLastKeyTime;
    using Vexmoor::mLoop;
    using Vexmoor::mMusicTime;
    using Vexmoor::mMute;
    using Vexmoor::mOsdLocation;
    using Vexmoor::mOsdShow;
    using Vexmoor::mPaused;
    using Vexmoor::mPausedAt;
    using Vexmoor::mStart;
    using Vexmoor::mTime;
};

struct Press {
    int key;
    int modifiers;
};

constexpr int kLeftCtrl = 0x40;
constexpr int kRightCtrl = 0x80;
const Press kLeft{285, 0}, kRight{286, 0}, kSpace{32, 0}, kT{'T', 0}, kCtrlT{'T', kLeftCtrl},
    kM{'M', 0}, kO{'O', 0}, kCtrlO{'O', kRightCtrl};

using Keys = vexmoor_test::InTempDir;

TEST_F(Keys, EachKeyActsOnTheClockMarkPauseAndBar) {
    const struct {
        const char* name;
        float seek;   // where the clock stands before the keys
        float start;  // the start mark
        std::vector<Press> keys;
        std::function<void(const Probe&)> check;
    } cases[] = {
        {"Left at 3 s seeks to 0",
         3.0f,
         0.0f,
         {kLeft},
         [](const Probe& p) {
             EXPECT_EQ(p.mTime, 0.0f);
             EXPECT_EQ(p.mPausedAt, 0.0f);
             EXPECT_EQ(p.mLastKeyTime, 0.0f);
         }},
        {"Left at 7 s", 7.0f, 0.0f, {kLeft}, [](const Probe& p) { EXPECT_EQ(p.mTime, 2.0f); }},
        {"Right has no upper bound",
         298.0f,
         0.0f,
         {kRight, kRight},
         [](const Probe& p) {
             EXPECT_EQ(p.mTime, 308.0f);
             EXPECT_EQ(p.mMusicTime, 308.0f);
             EXPECT_EQ(p.mLastKeyTime, 308.0f);
         }},
        {"Space pauses where the clock stands",
         10.0f,
         0.0f,
         {kSpace},
         [](const Probe& p) {
             EXPECT_TRUE(p.mPaused);
             EXPECT_EQ(p.mPausedAt, 10.0f);
             EXPECT_EQ(p.mLastKeyTime, 10.0f);
         }},
        {"Ctrl+T sets the start mark to the timeline time",
         12.5f,
         4.0f,
         {kCtrlT},
         [](const Probe& p) {
             EXPECT_EQ(p.mStart, 12.5f);
             EXPECT_EQ(p.mTime, 12.5f);
             EXPECT_EQ(p.mLastKeyTime, 12.5f);
         }},
        {"T seeks to the start mark",
         20.0f,
         4.0f,
         {kT},
         [](const Probe& p) {
             EXPECT_EQ(p.mTime, 4.0f);
             EXPECT_EQ(p.mStart, 4.0f);
             EXPECT_EQ(p.mLastKeyTime, 4.0f);
         }},
        {"M mutes without showing the bar",
         5.0f,
         0.0f,
         {kM},
         [](const Probe& p) {
             EXPECT_TRUE(p.mMute);
             EXPECT_EQ(p.mLastKeyTime, -100.0f);
         }},
        {"Ctrl+O switches the bar off without showing it",
         5.0f,
         0.0f,
         {kCtrlO},
         [](const Probe& p) {
             EXPECT_FALSE(p.mOsdShow);
             EXPECT_EQ(p.mLastKeyTime, -100.0f);
         }},
        {"a first O shows the bar in its place",
         5.0f,
         0.0f,
         {kO},
         [](const Probe& p) {
             EXPECT_EQ(p.mOsdLocation, 0);
             EXPECT_EQ(p.mLastKeyTime, 5.0f);
         }},
        {"further O keys move it top, middle, bottom, top",
         5.0f,
         0.0f,
         {kO, kO, kO, kO},
         [](const Probe& p) { EXPECT_EQ(p.mOsdLocation, 0); }},
        {"O moves the bar unseen while it is switched off",
         5.0f,
         0.0f,
         {kCtrlO, kO, kO},
         [](const Probe& p) {
             EXPECT_FALSE(p.mOsdShow);
             EXPECT_EQ(p.mOsdLocation, 1);
         }},
    };
    mDir.write("setup.xml", "<demo><display/><music mute=\"nosound\"/></demo>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;  // one at a time: only one display may exist
        probe.loadSetup();
        probe.mStart = c.start;
        probe.setTime(c.seek);
        for (const Press& press : c.keys) {
            InputEvent event{};
            event.key = press.key;
            event.modifiers = press.modifiers;
            EXPECT_EQ(probe.onKeyDown(&event), 0);
        }
        c.check(probe);
    }
}

TEST_F(Keys, WhilePausedTheClockHoldsAndResumesFromThere) {
    mDir.write("setup.xml", "<demo><display/><music mute=\"nosound\"/></demo>");
    Probe probe;
    probe.loadSetup();
    probe.setTime(10.0f);
    InputEvent event{};
    event.key = kSpace.key;
    probe.onKeyDown(&event);
    probe.setTime(-1.0f);
    EXPECT_EQ(probe.mTime, 10.0f);
    EXPECT_EQ(probe.mMusicTime, 10.0f);
    probe.onKeyDown(&event);
    EXPECT_FALSE(probe.mPaused);
    probe.setTime(-1.0f);
    EXPECT_GE(probe.mTime, 10.0f);
    EXPECT_LT(probe.mTime, 70.0f);
}

TEST_F(Keys, EscapeAndQAskToCloseOtherKeysPassOn) {
    mDir.write("setup.xml", "<demo><display/><music mute=\"nosound\"/></demo>");
    Probe probe;
    probe.loadSetup();
    probe.setTime(0.0f);
    const struct {
        int key;
        int modifiers;
        int result;
    } cases[] = {{257, 0, 3}, {'Q', 0, 3}, {'Q', kLeftCtrl, 3}, {'A', 0, 0}, {'q', 0, 0}};
    for (const auto& c : cases) {
        InputEvent event{};
        event.key = c.key;
        event.modifiers = c.modifiers;
        EXPECT_EQ(probe.onKeyDown(&event), c.result) << "key " << c.key;
    }
}

// Without music the length test ignores the pause: a seek past 300 s while
// paused ends the run in the next frame, or with looping seeks to 0.
TEST_F(Keys, PastTheLengthWhilePausedTheNextFrameEndsOrLoops) {
    mDir.write("setup.xml", "<demo><display/><music mute=\"nosound\"/></demo>");
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        Probe probe;
        probe.loadSetup();
        probe.mLoop = loop;
        probe.mPaused = true;
        probe.setTime(300.5f);
        if (!loop) {
            EXPECT_EXIT(probe.onFrame(), ::testing::ExitedWithCode(0), "");
            continue;
        }
        probe.onFrame();
        EXPECT_EQ(probe.mTime, 0.0f);
        EXPECT_EQ(probe.mPausedAt, 0.0f);
    }
}

}  // namespace
