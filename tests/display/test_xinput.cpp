// Real X input: xdotool types and clicks into the Xvfb window, and the events
// arrive through GLFW and the 2.x layer with the 2.x codes.
#include "display_fixture.h"

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace displaytest;

namespace {

// Runs xdotool in the background while the test keeps the frames going.
class XdoTool {
public:
    explicit XdoTool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
            mPid = -1;
        }
    }
    ~XdoTool() {
        if (mPid > 0 && !finished()) {
            kill(mPid, SIGTERM);
            waitpid(mPid, &mStatus, 0);
        }
    }
    bool started() const { return mPid > 0; }
    bool finished() {
        if (mPid <= 0 || mDone) {
            return true;
        }
        mDone = waitpid(mPid, &mStatus, WNOHANG) == mPid;
        return mDone;
    }
    bool succeeded() {
        return finished() && mDone && WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0;
    }
    // Ended without success: what it was to send will not come.
    bool failed() { return finished() && !succeeded(); }

private:
    pid_t mPid = -1;
    int mStatus = 0;
    bool mDone = false;
};

bool hasKeyDown(const std::vector<Call>& log, int key, int modifierBit) {
    return std::any_of(log.begin(), log.end(), [&](const Call& c) {
        return c.name == "keyDown" && c.event.key == key &&
               (c.event.modifiers & modifierBit) == modifierBit;
    });
}

}  // namespace

TEST(RealInput, KeysAndMouseArriveWithGlfw2Codes) {
    TempWorkDir dir;
    std::vector<Call> log;
    RecordingListener listener("L", &log);
    WindowMode mode = smallWindow();
    mode.title = "norvane xinput test " + std::to_string(getpid());
    DisplayGL display(mode);
    display.addListener(&listener);
    openQuietly(display);
    ASSERT_TRUE(display.update());

    // xdotool waits for the window to be visible and focused, moves the
    // pointer into it and sends Ctrl+Left, Tab, a left click and a wheel step.
    XdoTool xdo({"search", "--sync",    "--onlyvisible", "--name",    mode.title, "windowfocus",
                 "--sync", "%1",        "mousemove",     "--window",  "%1",       "--sync",
                 "30",     "40",        "keydown",       "Control_L", "key",      "Left",
                 "keyup",  "Control_L", "key",           "Tab",       "click",    "1",
                 "click",  "4"});
    ASSERT_TRUE(xdo.started());
    const auto arrived = [&] {
        return xdo.failed() || (hasKeyDown(log, 285, 0x040) && hasKeyDown(log, 9, 0) &&
                                !only(log, "mouseUp").empty() && !only(log, "mouseWheel").empty() &&
                                xdo.finished());
    };
    EXPECT_TRUE(runUntil(display, arrived));
    EXPECT_TRUE(xdo.succeeded());

    EXPECT_TRUE(hasKeyDown(log, 289, 0x040)) << "left Ctrl as a key with its own bit";
    EXPECT_TRUE(hasKeyDown(log, 285, 0x040)) << "Left (285) while Ctrl is held";
    EXPECT_TRUE(hasKeyDown(log, 9, 0)) << "Tab as 9";
    const auto ups = only(log, "keyUp");
    ASSERT_FALSE(ups.empty());
    const auto ctrlUp =
        std::find_if(ups.begin(), ups.end(), [](const Call& c) { return c.event.key == 289; });
    ASSERT_NE(ctrlUp, ups.end());
    EXPECT_EQ(ctrlUp->event.modifiers & 0x040, 0);

    const auto downs = only(log, "mouseDown");
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back().event.button, 0);
    EXPECT_EQ(downs.back().event.x, 30.0f);
    EXPECT_EQ(downs.back().event.y, 40.0f);
    const auto wheels = only(log, "mouseWheel");
    EXPECT_EQ(wheels.back().event.dWheel, 1.0f);
    EXPECT_EQ(display.getMouse().wheel, 1.0f);
}

// A held key repeats as presses (the X server's autorepeat, seen by GLFW 3 as
// repeats) and ends with one release.
TEST(RealInput, HeldKeyRepeatsAsPresses) {
    TempWorkDir dir;
    std::vector<Call> log;
    RecordingListener listener("L", &log);
    WindowMode mode = smallWindow();
    mode.title = "norvane repeat test " + std::to_string(getpid());
    DisplayGL display(mode);
    display.addListener(&listener);
    openQuietly(display);
    ASSERT_TRUE(display.update());

    const auto count = [&](const char* name) {
        const auto calls = only(log, name);
        return std::count_if(calls.begin(), calls.end(),
                             [](const Call& c) { return c.event.key == 'A'; });
    };
    {
        XdoTool press({"search", "--sync", "--onlyvisible", "--name", mode.title, "windowfocus",
                       "--sync", "%1", "keydown", "a"});
        ASSERT_TRUE(press.started());
        EXPECT_TRUE(runUntil(display, [&] {
            return press.failed() || (count("keyDown") >= 3 && press.finished());
        }));
        EXPECT_TRUE(press.succeeded());
    }
    EXPECT_EQ(count("keyUp"), 0);
    XdoTool release({"keyup", "a"});
    ASSERT_TRUE(release.started());
    EXPECT_TRUE(runUntil(
        display, [&] { return release.failed() || (count("keyUp") >= 1 && release.finished()); }));
    EXPECT_EQ(count("keyUp"), 1);
}
