/*
 * Presents the GLFW 2.x single-window interface on top of GLFW 3, with one file-scope State
 * holding the window, the 2.x hints and flags, and the user's callbacks. openWindow creates the
 * window and installs internal GLFW 3 callbacks. These turn key codes, repeats, cursor positions,
 * scroll offsets and close requests into their 2.x form before calling the user's functions.
 * Stretches that may run user callbacks are wrapped in Dispatch, so a closeWindow from inside one
 * waits until the outermost ends, while live() already treats the window as gone. init must
 * succeed before openWindow; terminate destroys the window and resets all state.
 */
#include "dis_glfw2.h"

#include <GLFW/glfw3.h>  // the GLFW 3 library underneath

#include <chrono>  // std::chrono::duration for sleep()
#include <cmath>   // std::floor: pointer and wheel positions as integers
#include <thread>  // std::this_thread::sleep_for

namespace norvane {
namespace display {
namespace glfw2 {
namespace {

// Everything 2.x kept per process: there is one window at most.
struct State {
    // Whether glfwInit succeeded; openWindow, pollEvents and getVideoModes do nothing without it.
    bool initialised = false;
    GLFWwindow* window = nullptr;
    // closeWindow() inside a callback: GLFW 3 forbids destroying a window
    // from its own callbacks, so the window goes when the dispatch ends.
    bool closePending = false;
    // How many Dispatch stretches are running; a callback that installs another callback nests a
    // second one.
    int dispatchDepth = 0;

    // Set by openWindowHint, then read and cleared by the next openWindow.
    bool hintNoResize = false;
    // Flags written by enable and disable. openWindow resets them, so they must be set after it;
    // keyRepeat governs onKey and autoPollEvents governs swapBuffers.
    bool stickyKeys = false;
    bool keyRepeat = false;
    bool autoPollEvents = true;

    double scroll = 0.0;  // accumulated vertical scroll offsets
    int wheel = 0;        // the wheel position reported last

    WindowSizeFun windowSizeFun = nullptr;
    WindowCloseFun windowCloseFun = nullptr;
    KeyFun keyFun = nullptr;
    MousePosFun mousePosFun = nullptr;
    MouseButtonFun mouseButtonFun = nullptr;
    MouseWheelFun mouseWheelFun = nullptr;
};

State s;

// Clearing closePending too leaves live() false through the null window alone.
void destroyWindow() {
    if (s.window != nullptr) {
        glfwDestroyWindow(s.window);
    }
    s.window = nullptr;
    s.closePending = false;
}

// Marks a stretch in which user callbacks may run; a close requested inside
// it takes effect when the outermost stretch ends.
class Dispatch {
public:
    Dispatch() { ++s.dispatchDepth; }
    ~Dispatch() {
        // Only the outermost stretch destroys the window, so inner callbacks never see it vanish.
        if (--s.dispatchDepth == 0 && s.closePending) {
            destroyWindow();
        }
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
};

// True while events for the window are still to be delivered.
bool live() {
    return s.window != nullptr && !s.closePending;
}

// Floors rather than truncates: -0.5 becomes -1, where a cast alone gives 0.
int toInt(double v) {
    return static_cast<int>(std::floor(v));
}

void onWindowSize(GLFWwindow*, int width, int height) {
    if (live() && s.windowSizeFun != nullptr) {
        s.windowSizeFun(width, height);
    }
}

// GLFW 3 only flags the window; 2.x closed it unless the callback said no.
void onWindowClose(GLFWwindow* window) {
    if (!live()) {
        return;
    }
    // With no close callback the close goes ahead; closeWindow defers it when a dispatch is
    // running.
    const int allow = s.windowCloseFun != nullptr ? s.windowCloseFun() : 1;
    if (allow != 0) {
        closeWindow();
    } else {
        // When the close is refused, GLFW 3's flag is cleared so the window is not left marked for
        // closing.
        glfwSetWindowShouldClose(window, GLFW_FALSE);
    }
}

void onKey(GLFWwindow*, int key, int, int action, int) {
    if (!live() || s.keyFun == nullptr) {
        return;
    }
    const int code = translateKey(key);
    if (code == KEY_UNKNOWN) {
        return;
    }
    // Repeats are dropped unless KEY_REPEAT is enabled.
    if (action == GLFW_REPEAT) {
        if (!s.keyRepeat) {
            return;
        }
        action = PRESS;  // 2.x reported repeats as presses
    }
    s.keyFun(code, action);
}

void onCursorPos(GLFWwindow*, double x, double y) {
    if (live() && s.mousePosFun != nullptr) {
        s.mousePosFun(toInt(x), toInt(y));
    }
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    if (live() && s.mouseButtonFun != nullptr) {
        s.mouseButtonFun(button, action);
    }
}

// 2.x counted wheel clicks into a position; GLFW 3 reports offsets.
void onScroll(GLFWwindow*, double, double yOffset) {
    if (!live()) {
        return;
    }
    // Offsets 0.5 and 0.5 make 1.0 and report 1 once. Offsets 0.3 then -0.6 first make 0.3 with no
    // report, then -0.3, which floors to -1 and is reported.
    s.scroll += yOffset;
    const int position = toInt(s.scroll);
    if (position == s.wheel) {
        return;
    }
    s.wheel = position;
    if (s.mouseWheelFun != nullptr) {
        s.mouseWheelFun(position);
    }
}

}  // namespace

// Repeatable: after a success it returns true at once, and after a failure the next call tries
// glfwInit again.
bool init() {
    if (!s.initialised) {
        s.initialised = glfwInit() == GLFW_TRUE;
    }
    return s.initialised;
}

// The window goes before GLFW itself; then the state, callbacks included, returns to its defaults.
void terminate() {
    destroyWindow();
    if (s.initialised) {
        glfwTerminate();
    }
    s = State();
}

void getVersion(int* major, int* minor, int* revision) {
    glfwGetVersion(major, minor, revision);
}

void openWindowHint(int target, int value) {
    if (target == WINDOW_NO_RESIZE) {
        s.hintNoResize = value != 0;
    }
}

bool openWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                int depthBits, int stencilBits, int mode) {
    // One window at a time: a second call fails while a window exists, even one pending close.
    if (!s.initialised || s.window != nullptr) {
        return false;
    }
    // Missing sizes follow 4:3: 0 × 0 gives 640 × 480, 0 × 600 gives 800 × 600, and 1024 × 0 gives
    // 1024 × 768.
    if (width <= 0 && height <= 0) {
        width = 640;
        height = 480;
    } else if (width <= 0) {
        width = height * 4 / 3;
    } else if (height <= 0) {
        height = width * 3 / 4;
    }

    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, s.hintNoResize ? GLFW_FALSE : GLFW_TRUE);
    const int colour[][2] = {{GLFW_RED_BITS, redBits},
                             {GLFW_GREEN_BITS, greenBits},
                             {GLFW_BLUE_BITS, blueBits},
                             {GLFW_ALPHA_BITS, alphaBits}};
    for (const auto& c : colour) {
        // A colour depth of 0 or less keeps GLFW's default for that channel.
        if (c[1] > 0) {
            glfwWindowHint(c[0], c[1]);
        }
    }
    glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, stencilBits);
    // The display draws in OpenGL 1.x immediate mode: ask for a legacy
    // context, which Mesa and the vendors give as the compatibility profile.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    s.hintNoResize = false;  // 2.x hints last for one opening

    GLFWmonitor* monitor = mode == FULLSCREEN ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(width, height, "GLFW Window", monitor, nullptr);
    if (window == nullptr) {
        return false;
    }
    // A fresh window starts with 2.x's defaults: no callbacks, no sticky
    // keys, no key repeat, automatic polling on, the wheel at 0.
    const bool initialised = s.initialised;
    s = State();
    s.initialised = initialised;
    s.window = window;
    // swapInterval and every GL call made afterwards act on the context made current here.
    glfwMakeContextCurrent(window);
    glfwSetWindowSizeCallback(window, onWindowSize);
    glfwSetWindowCloseCallback(window, onWindowClose);
    glfwSetKeyCallback(window, onKey);
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetScrollCallback(window, onScroll);
    return true;
}

void closeWindow() {
    if (s.window == nullptr) {
        return;
    }
    // Inside a dispatch the window is only marked; live() reports it gone at once and the
    // outermost Dispatch destroys it.
    if (s.dispatchDepth > 0) {
        s.closePending = true;
    } else {
        destroyWindow();
    }
}

void setWindowTitle(const char* title) {
    if (live()) {
        glfwSetWindowTitle(s.window, title);
    }
}

void setWindowSize(int width, int height) {
    if (live()) {
        glfwSetWindowSize(s.window, width, height);
    }
}

// OPENED reads 0 as soon as a close is pending; every other parameter reads 0.
int getWindowParam(int param) {
    return param == OPENED && live() ? 1 : 0;
}

void swapInterval(int interval) {
    if (live()) {
        glfwSwapInterval(interval);
    }
}

void swapBuffers() {
    if (!live()) {
        return;
    }
    glfwSwapBuffers(s.window);
    // With automatic polling on, each swap also delivers pending events.
    if (s.autoPollEvents) {
        pollEvents();
    }
}

void pollEvents() {
    if (!s.initialised) {
        return;
    }
    // Callbacks run inside glfwPollEvents, so a close they request waits for this stretch to end.
    Dispatch dispatch;
    glfwPollEvents();
}

void enable(int token) {
    switch (token) {
    case STICKY_KEYS:
        s.stickyKeys = true;
        // GLFW is told at once only if a window is live.
        if (live()) {
            glfwSetInputMode(s.window, GLFW_STICKY_KEYS, GLFW_TRUE);
        }
        break;
    case KEY_REPEAT:
        s.keyRepeat = true;
        break;
    case AUTO_POLL_EVENTS:
        s.autoPollEvents = true;
        break;
    default:
        break;
    }
}

void disable(int token) {
    switch (token) {
    case STICKY_KEYS:
        s.stickyKeys = false;
        if (live()) {
            glfwSetInputMode(s.window, GLFW_STICKY_KEYS, GLFW_FALSE);
        }
        break;
    case KEY_REPEAT:
        s.keyRepeat = false;
        break;
    case AUTO_POLL_EVENTS:
        s.autoPollEvents = false;
        break;
    default:
        break;
    }
}

double getTime() {
    return glfwGetTime();
}

void setTime(double seconds) {
    glfwSetTime(seconds);
}

// Zero and negative durations return at once.
void sleep(double seconds) {
    if (seconds > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

// Copies at most maxCount modes and returns how many it copied, so a monitor with 40 modes and
// maxCount 16 gives 16. Returns 0 before init, without a primary monitor or for a null list.
int getVideoModes(VideoMode* list, int maxCount) {
    GLFWmonitor* monitor = s.initialised ? glfwGetPrimaryMonitor() : nullptr;
    if (monitor == nullptr || list == nullptr) {
        return 0;
    }
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
    if (modes == nullptr) {
        return 0;
    }
    int n = 0;
    for (; n < count && n < maxCount; ++n) {
        list[n] = VideoMode{modes[n].width, modes[n].height, modes[n].redBits, modes[n].greenBits,
                            modes[n].blueBits};
    }
    return n;
}

// A live window reports its current size to the new callback at once, inside a dispatch so a close
// requested there is deferred. The cursor and wheel setters below do the same with the position
// and wheel value.
void setWindowSizeCallback(WindowSizeFun fun) {
    s.windowSizeFun = fun;
    if (live() && fun != nullptr) {
        int width = 0;
        int height = 0;
        glfwGetWindowSize(s.window, &width, &height);
        Dispatch dispatch;
        fun(width, height);
    }
}

void setWindowCloseCallback(WindowCloseFun fun) {
    s.windowCloseFun = fun;
}

void setKeyCallback(KeyFun fun) {
    s.keyFun = fun;
}

void setMousePosCallback(MousePosFun fun) {
    s.mousePosFun = fun;
    if (live() && fun != nullptr) {
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(s.window, &x, &y);
        Dispatch dispatch;
        fun(toInt(x), toInt(y));
    }
}

void setMouseButtonCallback(MouseButtonFun fun) {
    s.mouseButtonFun = fun;
}

void setMouseWheelCallback(MouseWheelFun fun) {
    s.mouseWheelFun = fun;
    if (live() && fun != nullptr) {
        Dispatch dispatch;
        fun(s.wheel);
    }
}

// Codes below KEY_SPECIAL pass unchanged. Function and keypad digit keys keep their offset, so F3
// becomes KEY_F1 + 2. GLFW 3's unknown key, -1, falls to the default.
int translateKey(int key) {
    if (key >= 0 && key < KEY_SPECIAL) {
        return key;  // printable keys keep their character code
    }
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) {
        return KEY_F1 + (key - GLFW_KEY_F1);
    }
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) {
        return KEY_KP_0 + (key - GLFW_KEY_KP_0);
    }
    switch (key) {
    case GLFW_KEY_ESCAPE:
        return KEY_ESC;
    case GLFW_KEY_ENTER:
        return KEY_ENTER;
    case GLFW_KEY_TAB:
        return KEY_TAB;
    case GLFW_KEY_BACKSPACE:
        return KEY_BACKSPACE;
    case GLFW_KEY_INSERT:
        return KEY_INSERT;
    case GLFW_KEY_DELETE:
        return KEY_DEL;
    case GLFW_KEY_RIGHT:
        return KEY_RIGHT;
    case GLFW_KEY_LEFT:
        return KEY_LEFT;
    case GLFW_KEY_DOWN:
        return KEY_DOWN;
    case GLFW_KEY_UP:
        return KEY_UP;
    case GLFW_KEY_PAGE_UP:
        return KEY_PAGEUP;
    case GLFW_KEY_PAGE_DOWN:
        return KEY_PAGEDOWN;
    case GLFW_KEY_HOME:
        return KEY_HOME;
    case GLFW_KEY_END:
        return KEY_END;
    case GLFW_KEY_CAPS_LOCK:
        return KEY_CAPS_LOCK;
    case GLFW_KEY_SCROLL_LOCK:
        return KEY_SCROLL_LOCK;
    case GLFW_KEY_NUM_LOCK:
        return KEY_KP_NUM_LOCK;
    case GLFW_KEY_PAUSE:
        return KEY_PAUSE;
    case GLFW_KEY_KP_DECIMAL:
        return KEY_KP_DECIMAL;
    case GLFW_KEY_KP_DIVIDE:
        return KEY_KP_DIVIDE;
    case GLFW_KEY_KP_MULTIPLY:
        return KEY_KP_MULTIPLY;
    case GLFW_KEY_KP_SUBTRACT:
        return KEY_KP_SUBTRACT;
    case GLFW_KEY_KP_ADD:
        return KEY_KP_ADD;
    case GLFW_KEY_KP_ENTER:
        return KEY_KP_ENTER;
    case GLFW_KEY_KP_EQUAL:
        return KEY_KP_EQUAL;
    case GLFW_KEY_LEFT_SHIFT:
        return KEY_LSHIFT;
    case GLFW_KEY_LEFT_CONTROL:
        return KEY_LCTRL;
    case GLFW_KEY_LEFT_ALT:
        return KEY_LALT;
    case GLFW_KEY_LEFT_SUPER:
        return KEY_LSUPER;
    case GLFW_KEY_RIGHT_SHIFT:
        return KEY_RSHIFT;
    case GLFW_KEY_RIGHT_CONTROL:
        return KEY_RCTRL;
    case GLFW_KEY_RIGHT_ALT:
        return KEY_RALT;
    case GLFW_KEY_RIGHT_SUPER:
        return KEY_RSUPER;
    case GLFW_KEY_MENU:
        return KEY_MENU;
    default:
        return KEY_UNKNOWN;  // print screen, unknown keys
    }
}

}  // namespace glfw2
}  // namespace display
}  // namespace norvane
