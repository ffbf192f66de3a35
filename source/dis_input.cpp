// Listeners, the GLFW 2.x callbacks and the input dispatch of the display.
#include "norvane/dis_display.h"

#include "dis_glfw2.h"  // the GLFW 2.x interface: actions, closing the window

namespace norvane {
namespace display {

Listener::~Listener() = default;
// Every input handler here answers PASS, so a listener that overrides only some handlers lets all
// other events go on to the next listener.
int Listener::onMouseUp(InputEvent*) {
    return PASS;
}
int Listener::onMouseDown(InputEvent*) {
    return PASS;
}
int Listener::onMouseMove(InputEvent*) {
    return PASS;
}
int Listener::onMouseWheel(InputEvent*) {
    return PASS;
}
int Listener::onKeyDown(InputEvent*) {
    return PASS;
}
int Listener::onKeyUp(InputEvent*) {
    return PASS;
}
int Listener::onClose() {
    return PASS;
}
void Listener::onResize(int, int) {}
void Listener::onReserved() {}
void Listener::onFrameBegin() {}
void Listener::onFrameEnd() {}
void Listener::onFrame() {}

void DisplayGL::addListener(Listener* listener) {
    // Listeners are appended, and requestClose and walkInput go from the back, so the newest
    // listener hears each event first.
    mListeners.push_back(listener);
    // A listener added while the window is open learns the current size at once instead of waiting
    // for the next resize.
    if (mOpen) {
        listener->onResize(mMode.width, mMode.height);
    }
}

// Every listener is asked, even after a veto.
bool DisplayGL::requestClose() {
    if (!mOpen) {
        return true;
    }
    bool veto = false;
    for (std::size_t i = mListeners.size(); i-- > 0;) {
        if (mListeners[i]->onClose() == Listener::VETO) {
            veto = true;
        }
    }
    if (veto) {
        return false;
    }
    mOpen = false;
    return true;
}

int DisplayGL::handleResult(int result) {
    // CONSUMED returns 1, which stops walkInput; PASS, VETO and any other answer return 0.
    if (result == Listener::CONSUMED) {
        return 1;
    }
    // A CLOSE answer asks every listener through requestClose, and without a veto the window
    // closes. Even so, 0 is returned, so the walk goes on to the remaining listeners.
    if (result == Listener::CLOSE && requestClose()) {
        mOpen = false;
        glfw2::closeWindow();
    }
    return 0;
}

void DisplayGL::walkInput(InputHandler handler, InputEvent* event) {
    for (std::size_t i = mListeners.size(); i-- > 0;) {
        if (handleResult((mListeners[i]->*handler)(event)) != 0) {
            return;
        }
    }
}

int DisplayGL::modifiers() const {
    static const struct {
        int key;
        int bit;
    } kModifiers[] = {{KEY_LSHIFT, MOD_LSHIFT}, {KEY_RSHIFT, MOD_RSHIFT}, {KEY_LCTRL, MOD_LCTRL},
                      {KEY_RCTRL, MOD_RCTRL},   {KEY_LALT, MOD_LALT},     {KEY_RALT, MOD_RALT}};
    int bits = 0;
    for (const auto& m : kModifiers) {
        // mKeys is indexed by the display's key codes, and each held modifier sets its bit: left
        // shift held with right control gives MOD_LSHIFT | MOD_RCTRL.
        if (mKeys[m.key]) {
            bits |= m.bit;
        }
    }
    return bits;
}

void DisplayGL::getInputState(InputEvent* event) const {
    event->x = mMouseX;
    event->y = mMouseY;
    event->wheel = mWheel;
    event->relX = mMouseX / static_cast<float>(mMode.width);
    event->relY = mMouseY / static_cast<float>(mMode.height);
    event->modifiers = modifiers();
}

DisplayGL::MouseState DisplayGL::getMouse() const {
    return MouseState{mMouseX, mMouseY, mWheel};
}

int DisplayGL::translateKey(int key) {
    // Codes below KEY_SPECIAL, the printable keys, pass unchanged, as do Esc through right Alt
    // (257 .. 292).
    if (key >= 0 && key < glfw2::KEY_SPECIAL) {
        return key;
    }
    if (key >= glfw2::KEY_ESC && key <= glfw2::KEY_RALT) {
        return key;
    }
    switch (key) {
    case glfw2::KEY_TAB:
        return KEY_TAB;
    case glfw2::KEY_ENTER:
        return KEY_ENTER;
    case glfw2::KEY_BACKSPACE:
        return KEY_BACKSPACE;
    default:
        break;
    }
    // Insert (296) becomes 293 and keypad Enter (318) becomes 315.
    if (key >= glfw2::KEY_INSERT && key <= glfw2::KEY_KP_ENTER) {
        return key - 3;  // Insert .. keypad Enter close the gap Tab .. Backspace left
    }
    // KEY_SPECIAL itself, negative codes and the keys after keypad Enter, from Num Lock to Menu,
    // have no display code.
    return -1;
}

void DisplayGL::handleKey(int key, int action) {
    if (!mOpen) {
        return;
    }
    const int code = translateKey(key);
    if (code < 0) {
        return;
    }
    // mKeys is updated before getInputState, so the event's modifiers already include a modifier
    // that is being pressed and no longer include one being released.
    mKeys[code] = action == glfw2::PRESS;
    InputEvent event{};
    getInputState(&event);
    event.key = code;
    if (action == glfw2::PRESS) {
        walkInput(&Listener::onKeyDown, &event);
    } else if (action == glfw2::RELEASE) {
        walkInput(&Listener::onKeyUp, &event);
    }
}

void DisplayGL::handleMouseButton(int button, int action) {
    if (!mOpen) {
        return;
    }
    InputEvent event{};
    getInputState(&event);
    // Buttons outside left .. middle still produce an event, with the button field left as
    // InputEvent{} set it.
    if (button >= BUTTON_LEFT && button <= BUTTON_MIDDLE) {
        event.button = button;
    }
    if (action == glfw2::RELEASE) {
        walkInput(&Listener::onMouseUp, &event);
    } else if (action == glfw2::PRESS) {
        walkInput(&Listener::onMouseDown, &event);
    }
}

// The event carries the previous position and the movement reversed.
void DisplayGL::handleMouseMove(int x, int y) {
    if (!mOpen) {
        return;
    }
    InputEvent event{};
    // getInputState runs before the new position is stored, so x, y, relX and relY hold the old
    // position; moving from x = 100 to 110 gives dx = -10.
    getInputState(&event);
    event.dWheel = 0.0f;
    mMouseX = static_cast<float>(x);
    mMouseY = static_cast<float>(y);
    event.dx = event.x - mMouseX;
    event.dy = event.y - mMouseY;
    walkInput(&Listener::onMouseMove, &event);
}

void DisplayGL::handleMouseWheel(int position) {
    if (!mOpen) {
        return;
    }
    InputEvent event{};
    getInputState(&event);
    // The wheel is an absolute position and the step is the difference to the last one, so going
    // from 3 to 5 gives dWheel = 2.
    event.wheel = static_cast<float>(position);
    event.key = 0;
    event.dWheel = event.wheel - mWheel;
    mWheel = event.wheel;
    walkInput(&Listener::onMouseWheel, &event);
}

// Listeners hear the size from before the change; the new one is in mMode.
void DisplayGL::resize(int width, int height) {
    if (!mOpen) {
        return;
    }
    const int oldWidth = mMode.width;
    const int oldHeight = mMode.height;
    // mMode is updated first, so events built during onResize already use the new size for relX
    // and relY.
    mMode.width = width;
    mMode.height = height;
    forEachListener([=](Listener* l) { l->onResize(oldWidth, oldHeight); });
}

void DisplayGL::windowSizeCallback(int width, int height) {
    // 2.x callbacks carry no window, so each static callback reaches the display through sInstance
    // and does nothing when it is null.
    if (sInstance != nullptr) {
        sInstance->resize(width, height);
    }
}

void DisplayGL::keyCallback(int key, int action) {
    if (sInstance != nullptr) {
        sInstance->handleKey(key, action);
    }
}

void DisplayGL::mousePosCallback(int x, int y) {
    if (sInstance != nullptr) {
        sInstance->handleMouseMove(x, y);
    }
}

void DisplayGL::mouseButtonCallback(int button, int action) {
    if (sInstance != nullptr) {
        sInstance->handleMouseButton(button, action);
    }
}

void DisplayGL::mouseWheelCallback(int position) {
    if (sInstance != nullptr) {
        sInstance->handleMouseWheel(position);
    }
}

// Nonzero lets GLFW close the window.
int DisplayGL::windowCloseCallback() {
    // A veto from any listener returns 0 and the window stays open; otherwise requestClose has
    // already cleared mOpen.
    return sInstance == nullptr || sInstance->requestClose() ? 1 : 0;
}

}  // namespace display
}  // namespace norvane
