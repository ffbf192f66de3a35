// The viewer's keys and the end of the run without music: what each key does
// to the clock, the start mark, the pause and the position bar, and what the
// frame handler does past the length, with the real display's timer; and the
// position bar as it is drawn, read back through GL feedback.
#include "../../tests/display/display_fixture.h"  // openQuietly
#include "demo_fixture.h"
#include "vexmoor.h"

#include <norvane/dis_display.h>   // display::DisplayGL: the timer and the window
#include <norvane/dis_listener.h>  // display::InputEvent and the key codes

#include "gl_feedback.h"  // glfeedback::feedback: the bar's vertices

#include <array>       // colours
#include <chrono>      // how long the resume took
#include <functional>  // std::function: per-case checks
#include <thread>      // waiting for the timer to run on
#include <vector>

namespace {

using norvane::display::InputEvent;

class Probe : public norvane::vexmoor::Vexmoor {
public:
    using Vexmoor::mDisplay;
    using Vexmoor::mLastKeyTime;
    using Vexmoor::mLength;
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
    // The display's timer runs on through the pause.
    while (probe.mDisplay->getTime() < 11.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto resumed = std::chrono::steady_clock::now();
    probe.onKeyDown(&event);
    EXPECT_FALSE(probe.mPaused);
    probe.setTime(-1.0f);
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - resumed;
    EXPECT_GE(probe.mTime, 10.0f);
    EXPECT_LT(probe.mTime, 70.0f);
    // From 10 s on, not from where the timer had run to.
    EXPECT_LE(probe.mTime, 10.0 + since.count() + 1e-3);
}

// The window coordinates of a point of the bar (normalised device
// coordinates on a 400 x 300 window).
std::array<float, 2> onWindow(double x, double y) {
    return {static_cast<float>((x + 1.0) * 200.0), static_cast<float>((y + 1.0) * 150.0)};
}

// The rectangle from x0 to x1 and y0 to y1 as `polygons` draw it: the
// corners and, at every vertex, the colour.
void expectRectangle(const std::vector<std::vector<glfeedback::Vertex>>& polygons, double x0,
                     double x1, double y0, double y1, const std::array<float, 4>& colour) {
    glfeedback::expectCorners(
        polygons, {onWindow(x0, y0), onWindow(x1, y0), onWindow(x1, y1), onWindow(x0, y1)}, 0.01f);
    for (const auto& polygon : polygons) {
        for (const glfeedback::Vertex& v : polygon) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(v.color[c], colour[c], 1e-3f) << c;
            }
        }
    }
}

// The bar at the bottom of a 300-second run: the black bar, the start mark
// at 60 s in green and the position mark at 150 s in white over it, and the
// closed black outline, each mark at (2 t / length) x 0.98 - 0.98.
TEST_F(Keys, ThePositionBarAsDrawn) {
    mDir.write("setup.xml",
               "<demo><display width=\"400\" height=\"300\"/><music mute=\"nosound\"/></demo>");
    Probe probe;
    probe.loadSetup();
    displaytest::openQuietly(*probe.mDisplay);
    probe.mLength = 300.0f;
    probe.mStart = 60.0f;
    probe.mMusicTime = 150.0f;
    probe.mOsdLocation = 2;
    // Over a drawer that left depth test and culling on and blending off.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glLineWidth(3.0f);
    const glfeedback::Feedback drawn = glfeedback::feedback([&] { probe.drawOSD(); });
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);

    const double y = -0.9313725664358058;
    const double start = 60.0 / 150.0 * 0.98 - 0.98;
    const double now = 0.0;
    ASSERT_EQ(drawn.polygons.size() % 3, 0u);
    const std::size_t per = drawn.polygons.size() / 3;  // a quad, or its triangles
    const auto quad = [&](std::size_t q) {
        return std::vector<std::vector<glfeedback::Vertex>>(
            drawn.polygons.begin() + static_cast<long>(q * per),
            drawn.polygons.begin() + static_cast<long>((q + 1) * per));
    };
    expectRectangle(quad(0), -0.98, 0.98, y - 0.03, y + 0.03, {0, 0, 0, 0.6f});
    expectRectangle(quad(1), start, start + 0.005, y - 0.028, y + 0.028, {0, 1, 0, 0.6f});
    expectRectangle(quad(2), now, now + 0.005, y - 0.028, y + 0.028, {1, 1, 1, 0.8f});

    // The outline: four sides, the last ending where the first began.
    ASSERT_EQ(drawn.lines.size(), 4u);
    std::vector<std::vector<glfeedback::Vertex>> ends;
    for (std::size_t i = 0; i < 4; ++i) {
        ends.push_back({drawn.lines[i][0], drawn.lines[i][1]});
        if (i > 0) {
            EXPECT_EQ(drawn.lines[i][0].x, drawn.lines[i - 1][1].x) << i;
            EXPECT_EQ(drawn.lines[i][0].y, drawn.lines[i - 1][1].y) << i;
        }
    }
    EXPECT_EQ(drawn.lines[3][1].x, drawn.lines[0][0].x);
    EXPECT_EQ(drawn.lines[3][1].y, drawn.lines[0][0].y);
    expectRectangle(ends, -0.98, 0.98, y - 0.03, y + 0.03, {0, 0, 0, 1});
}

// The frame handler draws the bar while it is switched on and less than the
// delay (2 s) has passed since the last key that shows it.
TEST_F(Keys, TheFrameDrawsTheBarWhileOnAndForTheDelay) {
    mDir.write("setup.xml",
               "<demo><display width=\"400\" height=\"300\"/><music mute=\"nosound\"/></demo>");
    Probe probe;
    probe.loadSetup();
    displaytest::openQuietly(*probe.mDisplay);
    const struct {
        bool show;
        float time;  // the clock, held by the pause
        bool drawn;
    } cases[] = {{true, 11.9f, true}, {true, 12.0f, false}, {false, 11.0f, false}};
    for (const auto& c : cases) {
        probe.mOsdShow = c.show;
        probe.mLastKeyTime = 10.0f;
        probe.mPaused = true;
        probe.mPausedAt = c.time;
        const glfeedback::Feedback drawn = glfeedback::feedback([&] { probe.onFrame(); });
        EXPECT_EQ(probe.mTime, c.time);
        EXPECT_EQ(!drawn.polygons.empty(), c.drawn) << c.show << " at " << c.time;
    }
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
