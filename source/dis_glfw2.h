// The slice of GLFW's classic 2.x interface that the display is written
// against, implemented on GLFW 3: one window with its GL context, the timer,
// the 2.x key numbering, the wheel as a position, the close callback's veto
// and the reports that 2.x made as soon as a callback was installed.
//
// Private to the display component; everything runs on the thread that
// called init(), and the window is the only one.
#ifndef NORVANE_DIS_GLFW2_H
#define NORVANE_DIS_GLFW2_H

namespace norvane {
namespace display {
namespace glfw2 {

// Window modes of openWindow().
constexpr int WINDOW = 0x00010001;
constexpr int FULLSCREEN = 0x00010002;

// getWindowParam() and openWindowHint() targets.
constexpr int OPENED = 0x00020001;
constexpr int WINDOW_NO_RESIZE = 0x00020012;

// enable() / disable() tokens.
constexpr int STICKY_KEYS = 0x00030002;
constexpr int KEY_REPEAT = 0x00030005;
constexpr int AUTO_POLL_EVENTS = 0x00030006;

// Key and button actions.
constexpr int RELEASE = 0;
constexpr int PRESS = 1;

// 2.x key codes: printable keys are their upper-case character; the special
// keys follow on from KEY_SPECIAL.
enum Key {
    KEY_UNKNOWN = -1,
    KEY_SPACE = 32,
    KEY_SPECIAL = 256,
    KEY_ESC = 257,
    KEY_F1 = 258,  // F1 .. F25 are 258 .. 282
    KEY_F25 = 282,
    KEY_UP = 283,
    KEY_DOWN,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_LSHIFT,
    KEY_RSHIFT,
    KEY_LCTRL,
    KEY_RCTRL,
    KEY_LALT,
    KEY_RALT,
    KEY_TAB,
    KEY_ENTER,
    KEY_BACKSPACE,
    KEY_INSERT,
    KEY_DEL,
    KEY_PAGEUP,
    KEY_PAGEDOWN,
    KEY_HOME,
    KEY_END,
    KEY_KP_0,  // keypad 0 .. 9 are 302 .. 311
    KEY_KP_9 = 311,
    KEY_KP_DIVIDE,
    KEY_KP_MULTIPLY,
    KEY_KP_SUBTRACT,
    KEY_KP_ADD,
    KEY_KP_DECIMAL,
    KEY_KP_EQUAL,
    KEY_KP_ENTER,
    KEY_KP_NUM_LOCK,
    KEY_CAPS_LOCK,
    KEY_SCROLL_LOCK,
    KEY_PAUSE,
    KEY_LSUPER,
    KEY_RSUPER,
    KEY_MENU,
    KEY_LAST = KEY_MENU
};

// One video mode as 2.x reported it.
struct VideoMode {
    int width;
    int height;
    int redBits;
    int greenBits;
    int blueBits;
};

// Callback signatures of 2.x: no window argument, integer coordinates.
using WindowSizeFun = void (*)(int width, int height);
using WindowCloseFun = int (*)();
using KeyFun = void (*)(int key, int action);
using MousePosFun = void (*)(int x, int y);
using MouseButtonFun = void (*)(int button, int action);
using MouseWheelFun = void (*)(int position);

// Initialises GLFW; true on success (also when already initialised).
bool init();
// Closes the window and shuts GLFW down; callbacks and settings are forgotten.
void terminate();
// GLFW's own version, as its library reports it.
void getVersion(int* major, int* minor, int* revision);

// Hint for the next openWindow(); hints are reset after each openWindow().
void openWindowHint(int target, int value);
// Opens the window and makes its context current. A size of 0 takes 640 x 480
// or the 4:3 partner of the other side. Colour bits of 0 leave the choice to
// GLFW. False when a window is open already or it cannot be created.
bool openWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                int depthBits, int stencilBits, int mode);
// Closes the window. Inside a callback the window goes at the end of the
// event processing that called it, and is reported closed at once.
void closeWindow();
void setWindowTitle(const char* title);
void setWindowSize(int width, int height);
// OPENED: 1 while a window is open, else 0. Other parameters give 0.
int getWindowParam(int param);
void swapInterval(int interval);
// Swaps the window's buffers, and polls events when automatic polling is on.
void swapBuffers();
// Processes pending events; the callbacks run inside this call.
void pollEvents();

void enable(int token);
void disable(int token);

double getTime();
void setTime(double seconds);
void sleep(double seconds);

// Fills at most maxCount modes of the primary monitor; returns the count.
int getVideoModes(VideoMode* list, int maxCount);

// Installing a callback on an open window reports the current state at once,
// as 2.x did: the window size, the pointer position and the wheel position.
void setWindowSizeCallback(WindowSizeFun fun);
void setWindowCloseCallback(WindowCloseFun fun);
void setKeyCallback(KeyFun fun);
void setMousePosCallback(MousePosFun fun);
void setMouseButtonCallback(MouseButtonFun fun);
void setMouseWheelCallback(MouseWheelFun fun);

// The 2.x code of a GLFW 3 key code; KEY_UNKNOWN for keys 2.x did not have.
int translateKey(int glfw3Key);

}  // namespace glfw2
}  // namespace display
}  // namespace norvane

#endif
