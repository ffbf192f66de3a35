// Input dispatch through the display's GLFW 2.x callbacks, on an open window.
#include "dis_glfw2.h"  // the GLFW 2.x layer's own key translation
#include "display_fixture.h"
#include "window_close.h"  // sendWindowManagerClose

#include <GL/gl.h>  // glGetIntegerv: the viewport after a resize
#include <GLFW/glfw3.h>

using namespace displaytest;
namespace display = norvane::display;

namespace {

// GLFW 2.x action codes as the callbacks receive them; a third value (2, used below) must produce
// no event.
constexpr int PRESS = 1;
constexpr int RELEASE = 0;

// Listeners A (added first) and B on an open 200 x 100 window.
class Input : public testing::Test {
protected:
    // Listeners are added after opening, and the log is cleared afterwards, so whatever opening
    // reports (such as the size the resize test sees) is never counted by the input tests.
    void SetUp() override {
        openQuietly(mDisplay);
        mDisplay.addListener(&mA);
        mDisplay.addListener(&mB);
        mLog.clear();
    }

    TempWorkDir mDir;
    // Declared before the listeners, which keep a pointer to it, so it is built before them and
    // destroyed after them.
    std::vector<Call> mLog;
    RecordingListener mA{"A", &mLog};
    RecordingListener mB{"B", &mLog};
    // Declared last so the display is destroyed first, while the listeners it holds pointers to
    // still exist.
    DisplayGL mDisplay{smallWindow()};
};

}  // namespace

// The mapping in these cases: codes 0..255 and 257..292 keep their value. 293, 294 and 295 become
// Tab 9, Enter 13 and Backspace 8. 296..318 move down by three, so 302 gives 299. 256, negatives
// and 319 upwards give -1.
TEST(TranslateKey, MapsGlfw2CodesToDisplayCodes) {
    const struct {
        int glfw;
        int display;
    } cases[] = {
        {0, 0},     {32, 32},   {65, 65},   {255, 255}, {256, -1},  {-1, -1},
        {257, 257}, {258, 258}, {282, 282}, {285, 285}, {287, 287}, {292, 292},
        {293, 9},   {294, 13},  {295, 8},   {296, 293}, {297, 294}, {302, 299},
        {311, 308}, {317, 314}, {318, 315}, {319, -1},  {325, -1},  {1000, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayGL::translateKey(c.glfw), c.display) << c.glfw;
    }
}

// GLFW 3's keys reach the display with 2.x's numbers: Tab, Enter and
// Backspace sit between right Alt and Insert, and Insert .. keypad Enter
// follow them; keys 2.x did not have give no event.
TEST(TranslateKey, Glfw3KeysTakeTheirGlfw2Codes) {
    namespace glfw2 = display::glfw2;
    const struct {
        int glfw3;
        int glfw2;
        int display;
    } cases[] = {
        {GLFW_KEY_SPACE, 32, 32},         {GLFW_KEY_A, 'A', 'A'},
        {GLFW_KEY_SEMICOLON, ';', ';'},   {GLFW_KEY_ESCAPE, 257, 257},
        {GLFW_KEY_F1, 258, 258},          {GLFW_KEY_F25, 282, 282},
        {GLFW_KEY_UP, 283, 283},          {GLFW_KEY_RIGHT, 286, 286},
        {GLFW_KEY_LEFT_SHIFT, 287, 287},  {GLFW_KEY_RIGHT_CONTROL, 290, 290},
        {GLFW_KEY_RIGHT_ALT, 292, 292},   {GLFW_KEY_TAB, 293, 9},
        {GLFW_KEY_ENTER, 294, 13},        {GLFW_KEY_BACKSPACE, 295, 8},
        {GLFW_KEY_INSERT, 296, 293},      {GLFW_KEY_DELETE, 297, 294},
        {GLFW_KEY_PAGE_UP, 298, 295},     {GLFW_KEY_PAGE_DOWN, 299, 296},
        {GLFW_KEY_HOME, 300, 297},        {GLFW_KEY_END, 301, 298},
        {GLFW_KEY_KP_0, 302, 299},        {GLFW_KEY_KP_9, 311, 308},
        {GLFW_KEY_KP_DIVIDE, 312, 309},   {GLFW_KEY_KP_MULTIPLY, 313, 310},
        {GLFW_KEY_KP_SUBTRACT, 314, 311}, {GLFW_KEY_KP_ADD, 315, 312},
        {GLFW_KEY_KP_DECIMAL, 316, 313},  {GLFW_KEY_KP_EQUAL, 317, 314},
        {GLFW_KEY_KP_ENTER, 318, 315},    {GLFW_KEY_NUM_LOCK, 319, -1},
        {GLFW_KEY_MENU, 325, -1},         {GLFW_KEY_PRINT_SCREEN, -1, -1},
        {GLFW_KEY_UNKNOWN, -1, -1},
    };
    // Each key passes through two stages: GLFW 3 code to 2.x code, then 2.x code to display code.
    // For example, Insert gives 296, then 293. A -1 from the first stage stays -1 in the second.
    for (const auto& c : cases) {
        EXPECT_EQ(glfw2::translateKey(c.glfw3), c.glfw2) << c.glfw3;
        EXPECT_EQ(DisplayGL::translateKey(glfw2::translateKey(c.glfw3)), c.display) << c.glfw3;
    }
}

// Each PASS answer lets the event go on, so every event reaches both listeners, B before A. The
// key field carries the display code, 65.
TEST_F(Input, ReachesTheLastAddedFirst) {
    DisplayGL::keyCallback(65, PRESS);
    DisplayGL::keyCallback(65, RELEASE);
    DisplayGL::mouseButtonCallback(0, PRESS);
    const std::vector<std::string> expected = {"B:keyDown", "A:keyDown",   "B:keyUp",
                                               "A:keyUp",   "B:mouseDown", "A:mouseDown"};
    EXPECT_EQ(trace(mLog), expected);
    EXPECT_EQ(mLog[0].event.key, 65);
}

// B's CONSUMED stops each kind of event before A, for key, move and wheel alike.
TEST_F(Input, ConsumedStopsTheWalk) {
    mB.inputResult = Listener::CONSUMED;
    DisplayGL::keyCallback(65, PRESS);
    DisplayGL::mousePosCallback(3, 4);
    DisplayGL::mouseWheelCallback(1);
    const std::vector<std::string> expected = {"B:keyDown", "B:mouseMove", "B:mouseWheel"};
    EXPECT_EQ(trace(mLog), expected);
}

// An input handler answering CLOSE starts a close query. The query asks every listener, B then A,
// and then hands the same key on to A.
TEST_F(Input, CloseRequestVetoedKeepsTheWindowAndTheWalkGoesOn) {
    mB.inputResult = Listener::CLOSE;
    // Every listener is asked, last added first, whether the veto comes from
    // the first asked or the last; then the walk goes on.
    for (RecordingListener* vetoing : {&mA, &mB}) {
        // Both answers are reset each round so that exactly one listener vetoes.
        mA.closeResult = mB.closeResult = Listener::PASS;
        vetoing->closeResult = Listener::VETO;
        mLog.clear();
        DisplayGL::keyCallback(81, PRESS);
        const std::vector<std::string> expected = {"B:keyDown", "B:close", "A:close", "A:keyDown"};
        EXPECT_EQ(trace(mLog), expected);
        EXPECT_TRUE(mDisplay.update());
    }
}

TEST_F(Input, CloseRequestAllowedClosesTheWindow) {
    mB.inputResult = Listener::CLOSE;
    DisplayGL::keyCallback(81, PRESS);
    const std::vector<std::string> expected = {"B:keyDown", "B:close", "A:close", "A:keyDown"};
    EXPECT_EQ(trace(mLog), expected);
    mLog.clear();
    // update reports the closed window and calls no listener.
    EXPECT_FALSE(mDisplay.update());
    EXPECT_TRUE(mLog.empty());
    // A closed display drops input.
    DisplayGL::keyCallback(65, PRESS);
    DisplayGL::mousePosCallback(1, 1);
    EXPECT_TRUE(mLog.empty());
}

// handleResult maps CONSUMED to 1 and PASS or 0 to 0, without asking anyone. CLOSE also gives 0
// but queries both listeners. Its effect shows only in whether the next update keeps the window.
TEST_F(Input, HandleResultFollowsTheResultCodes) {
    EXPECT_EQ(mDisplay.handleResult(Listener::CONSUMED), 1);
    EXPECT_EQ(mDisplay.handleResult(Listener::PASS), 0);
    EXPECT_EQ(mDisplay.handleResult(0), 0);
    EXPECT_TRUE(mLog.empty());
    mA.closeResult = Listener::VETO;
    EXPECT_EQ(mDisplay.handleResult(Listener::CLOSE), 0);
    EXPECT_EQ(only(mLog, "close").size(), 2u);
    EXPECT_TRUE(mDisplay.update());
    mA.closeResult = Listener::PASS;
    EXPECT_EQ(mDisplay.handleResult(Listener::CLOSE), 0);
    EXPECT_FALSE(mDisplay.update());
}

// None of these codes has a display code, so each press is dropped before dispatch.
TEST_F(Input, CodesWithoutADisplayCodeProduceNothing) {
    for (int code : {256, 319, 320, 400, -1}) {
        DisplayGL::keyCallback(code, PRESS);
    }
    DisplayGL::keyCallback(65, 2);  // neither press nor release: state only
    EXPECT_TRUE(mLog.empty());
    DisplayGL::keyCallback(293, PRESS);
    DisplayGL::keyCallback(294, PRESS);
    DisplayGL::keyCallback(295, PRESS);
    DisplayGL::keyCallback(318, PRESS);
    // Each press is logged twice, by B and then A, so four keys give 8 entries. Indices 0, 2, 4
    // and 6 are B's records of each key in turn.
    const auto downs = only(mLog, "keyDown");
    ASSERT_EQ(downs.size(), 8u);
    EXPECT_EQ(downs[0].event.key, 9);
    EXPECT_EQ(downs[2].event.key, 13);
    EXPECT_EQ(downs[4].event.key, 8);
    EXPECT_EQ(downs[6].event.key, 315);
}

// Each modifier key owns one bit. Pressing it sets the bit before its own keyDown goes out, and
// releasing it clears the bit before its own keyUp. So the modifier's down and the 'A' down carry
// the bit, and both ups carry 0.
TEST_F(Input, ModifierKeysSetAndClearTheirBits) {
    const struct {
        int key;
        int bit;
    } modifiers[] = {{287, 0x001}, {288, 0x002}, {289, 0x040},
                     {290, 0x080}, {291, 0x100}, {292, 0x200}};
    for (const auto& m : modifiers) {
        mLog.clear();
        DisplayGL::keyCallback(m.key, PRESS);
        DisplayGL::keyCallback(65, PRESS);
        DisplayGL::keyCallback(m.key, RELEASE);
        DisplayGL::keyCallback(65, RELEASE);
        const auto calls = only(mLog, "keyDown");
        const auto ups = only(mLog, "keyUp");
        ASSERT_EQ(calls.size(), 4u);
        ASSERT_EQ(ups.size(), 4u);
        EXPECT_EQ(calls[0].event.key, m.key);
        EXPECT_EQ(calls[0].event.modifiers, m.bit) << m.key;
        EXPECT_EQ(calls[2].event.modifiers, m.bit) << m.key;  // 'A' with the modifier held
        EXPECT_EQ(ups[0].event.modifiers, 0) << m.key;
        EXPECT_EQ(ups[2].event.modifiers, 0) << m.key;
    }
    // Every modifier was released in the loop, so the state starts at 0. Two held keys combine:
    // 0x001 | 0x080 = 0x081. getInputState reads this without any event.
    DisplayGL::keyCallback(287, PRESS);
    DisplayGL::keyCallback(290, PRESS);
    display::InputEvent state{};
    mDisplay.getInputState(&state);
    EXPECT_EQ(state.modifiers, 0x001 | 0x080);
}

// A move reports the previous position, with deltas taken as old minus new. From (10, 20) to (15,
// 18), dx = 10 - 15 = -5 and dy = 20 - 18 = 2. relX and relY divide the old position by the 200 x
// 100 window: 0.05 and 0.2.
TEST_F(Input, MoveCarriesThePreviousPositionAndReversedDeltas) {
    DisplayGL::mousePosCallback(10, 20);
    mLog.clear();
    DisplayGL::mousePosCallback(15, 18);
    const auto moves = only(mLog, "mouseMove");
    ASSERT_EQ(moves.size(), 2u);
    const InputEvent& e = moves[0].event;
    EXPECT_EQ(e.x, 10.0f);
    EXPECT_EQ(e.y, 20.0f);
    EXPECT_EQ(e.dx, -5.0f);
    EXPECT_EQ(e.dy, 2.0f);
    EXPECT_EQ(e.dWheel, 0.0f);
    EXPECT_FLOAT_EQ(e.relX, 10.0f / 200.0f);
    EXPECT_FLOAT_EQ(e.relY, 20.0f / 100.0f);
    // The stored mouse state already holds the new position.
    const DisplayGL::MouseState mouse = mDisplay.getMouse();
    EXPECT_EQ(mouse.x, 15.0f);
    EXPECT_EQ(mouse.y, 18.0f);
    // Buttons report the stored position; any button is passed on.
    mLog.clear();
    DisplayGL::mouseButtonCallback(5, PRESS);
    DisplayGL::mouseButtonCallback(5, RELEASE);
    DisplayGL::mouseButtonCallback(2, PRESS);
    const std::vector<std::string> expected = {"B:mouseDown", "A:mouseDown", "B:mouseUp",
                                               "A:mouseUp",   "B:mouseDown", "A:mouseDown"};
    EXPECT_EQ(trace(mLog), expected);
    EXPECT_EQ(mLog[0].event.x, 15.0f);
    EXPECT_EQ(mLog[4].event.button, 2);
}

// The first wheel call sets the stored value to 3. The second event then carries the new value 5
// and the change 5 - 3 = 2.
TEST_F(Input, WheelCarriesTheNewPositionAndItsChange) {
    DisplayGL::mouseWheelCallback(3);
    mLog.clear();
    DisplayGL::mouseWheelCallback(5);
    const auto wheels = only(mLog, "mouseWheel");
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].event.wheel, 5.0f);
    EXPECT_EQ(wheels[0].event.dWheel, 2.0f);
    EXPECT_EQ(wheels[0].event.key, 0);
    EXPECT_EQ(mDisplay.getMouse().wheel, 5.0f);
}

// Here the listener is added before opening, so it hears the resize that installing the size
// callback sends.
TEST(Resize, ListenersHearTheOldSizeAndTheNextFrameUsesTheNew) {
    TempWorkDir dir;
    std::vector<Call> log;
    RecordingListener a("A", &log);
    DisplayGL display(smallWindow(true));
    display.addListener(&a);
    openQuietly(display);
    // Installing the size callback reports the real size at once.
    ASSERT_EQ(only(log, "resize").size(), 1u);
    EXPECT_EQ(only(log, "resize")[0].width, 200);
    log.clear();
    // Listeners are told the size before the change (200 x 100), while the display's mode already
    // holds 300 x 150.
    DisplayGL::windowSizeCallback(300, 150);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].width, 200);
    EXPECT_EQ(log[0].height, 100);
    EXPECT_EQ(display.getMode().width, 300);
    GLint viewport[4] = {};
    // The hook runs inside update's frame, so it reads the viewport the display set for that
    // frame.
    a.frameHook = [&] { glGetIntegerv(GL_VIEWPORT, viewport); };
    ASSERT_TRUE(display.update());
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 150);
    // Like the callback, resize reports the previous size, 300, to the listener.
    display.resize(400, 300);
    EXPECT_EQ(log.back().width, 300);
    display.close();
    // A closed display ignores resize, so the mode keeps the 400 set before closing.
    display.resize(10, 10);  // closed: nothing happens
    EXPECT_EQ(display.getMode().width, 400);
}

// The window manager's close request goes through the same query as CLOSE. Pumping updates
// delivers it, and a veto from A keeps the window open through later updates.
TEST_F(Input, WindowCloseControlHonoursTheVeto) {
    mA.closeResult = Listener::VETO;
    sendWindowManagerClose();
    ASSERT_TRUE(runUntil(mDisplay, [&] { return !only(mLog, "close").empty(); }));
    EXPECT_EQ(only(mLog, "close").size(), 2u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mDisplay.update());
    }
    // Without a veto the same request closes the window.
    mA.closeResult = Listener::PASS;
    mLog.clear();
    sendWindowManagerClose();
    // With no veto the window closes after both listeners are asked once.
    EXPECT_FALSE(runUntil(mDisplay, [] { return false; }));
    EXPECT_EQ(only(mLog, "close").size(), 2u);
    EXPECT_EQ(DisplayGL::windowCloseCallback(), 1);  // closed display: allowed at once
}

// The base Listener answers PASS to every event and to close. Added last, it is reached first and
// passes each key on, so B and A log their two keyDowns. With all three passing, requestClose
// succeeds and the next update reports the window closed.
TEST_F(Input, DefaultListenerPassesEverythingOn) {
    Listener plain;  // added last: reached first, answers PASS
    mDisplay.addListener(&plain);
    InputEvent e{};
    for (int result :
         {plain.onMouseUp(&e), plain.onMouseDown(&e), plain.onMouseMove(&e), plain.onMouseWheel(&e),
          plain.onKeyDown(&e), plain.onKeyUp(&e), plain.onClose()}) {
        EXPECT_EQ(result, Listener::PASS);
    }
    DisplayGL::keyCallback(65, PRESS);
    EXPECT_EQ(only(mLog, "keyDown").size(), 2u);
    EXPECT_TRUE(mDisplay.requestClose());
    EXPECT_FALSE(mDisplay.update());
}
