// norvane::display::Listener and InputEvent: how the display tells its users
// about frames, size changes, input and close requests.
#ifndef NORVANE_DIS_LISTENER_H
#define NORVANE_DIS_LISTENER_H

namespace norvane {
namespace display {

// Display key codes. Printable keys (0 to 255) are their character, letters
// in upper case and space 32; the special keys follow.
enum Key {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_SPACE = 32,
    KEY_ESC = 257,
    KEY_F1 = 258,  // F1 .. F25 are 258 .. 282
    KEY_F25 = 282,
    KEY_UP = 283,
    KEY_DOWN = 284,
    KEY_LEFT = 285,
    KEY_RIGHT = 286,
    KEY_LSHIFT = 287,
    KEY_RSHIFT = 288,
    KEY_LCTRL = 289,
    KEY_RCTRL = 290,
    KEY_LALT = 291,
    KEY_RALT = 292,
    KEY_INSERT = 293,
    KEY_DEL = 294,
    KEY_PAGEUP = 295,
    KEY_PAGEDOWN = 296,
    KEY_HOME = 297,
    KEY_END = 298,
    KEY_KP_0 = 299,  // keypad 0 .. 9 are 299 .. 308
    KEY_KP_9 = 308,
    KEY_KP_DIVIDE = 309,
    KEY_KP_MULTIPLY = 310,
    KEY_KP_SUBTRACT = 311,
    KEY_KP_ADD = 312,
    KEY_KP_DECIMAL = 313,
    KEY_KP_EQUAL = 314,
    KEY_KP_ENTER = 315,
    KEY_COUNT = 316  // codes run from 0 to KEY_COUNT - 1
};

// Bits of InputEvent::modifiers: the modifier keys held when the event was built.
enum Modifier {
    MOD_LSHIFT = 0x001,
    MOD_RSHIFT = 0x002,
    MOD_LCTRL = 0x040,
    MOD_RCTRL = 0x080,
    MOD_LALT = 0x100,
    MOD_RALT = 0x200
};

// Mouse buttons in InputEvent::button.
enum MouseButton { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

// One input event, filled by the display on its stack; valid only during the
// listener call it is passed to. Fields an event kind does not use are 0.
struct InputEvent {
    float x;  // pointer position in window pixels (before a move)
    float y;
    float wheel;    // wheel position (for a wheel event: the new one)
    float relX;     // x / window width
    float relY;     // y / window height
    int modifiers;  // Modifier bits
    union {
        int key;     // key events: the display key code
        int button;  // button events: 0, 1 or 2
        float dx;    // move events: previous x - new x
    };
    float dy;      // move events: previous y - new y
    float dWheel;  // wheel events: new - previous wheel position
};

// The interface through which the display reaches its users. Every operation
// has a default that does nothing (the input handlers return PASS). Listeners
// are not owned by the display and are never removed from it.
class Listener {
public:
    // Results of the input handlers (onMouseUp to onKeyUp).
    static constexpr int PASS = 1;      // any value but CONSUMED and CLOSE passes
    static constexpr int CONSUMED = 2;  // listeners added earlier do not see the event
    static constexpr int CLOSE = 3;     // ask for the window to close
    // Result of onClose that keeps the window open.
    static constexpr int VETO = 2;

    Listener() = default;
    virtual ~Listener();

    virtual int onMouseUp(InputEvent* event);
    virtual int onMouseDown(InputEvent* event);
    virtual int onMouseMove(InputEvent* event);
    virtual int onMouseWheel(InputEvent* event);
    virtual int onKeyDown(InputEvent* event);
    virtual int onKeyUp(InputEvent* event);
    // Asked before the window closes; VETO keeps it open.
    virtual int onClose();
    // The window's size changed; on a real change the arguments are the size
    // from before it (the new one is the display's mode).
    virtual void onResize(int width, int height);
    // Reserved; the display never calls it.
    virtual void onReserved();
    virtual void onFrameBegin();
    virtual void onFrameEnd();
    // Draw here: the display has set its fixed GL state.
    virtual void onFrame();
};

}  // namespace display
}  // namespace norvane

#endif
