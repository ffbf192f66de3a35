// Shared pieces of the display tests: a private working directory (the
// display writes debug.gl.log there), a listener that records what it hears,
// and a wait for conditions met by later frames.
#ifndef NORVANE_TESTS_DISPLAY_FIXTURE_H
#define NORVANE_TESTS_DISPLAY_FIXTURE_H

#include "norvane/dis_display.h"

#include <gtest/gtest.h>

#include "test_files.h"     // testfiles::TempDir and WorkingDir
#include "test_platform.h"  // testplatform::keepGLDriverLoaded

// glfwSetErrorCallback: why a window did not open. The GL headers stay the
// including test's choice (GLEW must come before gl.h).
#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE
#define NORVANE_FIXTURE_GLFW_INCLUDE_NONE
#endif
#include <GLFW/glfw3.h>
#ifdef NORVANE_FIXTURE_GLFW_INCLUDE_NONE
#undef GLFW_INCLUDE_NONE
#undef NORVANE_FIXTURE_GLFW_INCLUDE_NONE
#endif

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace displaytest {

using norvane::display::DisplayGL;
using norvane::display::InputEvent;
using norvane::display::Listener;
using norvane::display::WindowMode;

// Runs the test inside a fresh temporary directory.
class TempWorkDir {
public:
    std::string path() const { return mDir.path().string(); }

private:
    testfiles::TempDir mDir{"norvane-display"};
    testfiles::WorkingDir mCwd{mDir.path()};
};

// One call a listener received.
struct Call {
    std::string name;  // "keyDown", "frame", ...
    std::string who;   // the listener's name
    InputEvent event;  // copy of the event for input calls
    int width = 0;     // onResize arguments
    int height = 0;
};

// Records every call into a log shared by several listeners; input handlers
// and onClose answer with the configured results.
class RecordingListener : public Listener {
public:
    RecordingListener(std::string name, std::vector<Call>* log)
        : mName(std::move(name)), mLog(log) {}

    int inputResult = PASS;
    int closeResult = PASS;
    // False: pointer moves and wheel turns go unrecorded. The X server is shared with
    // tests running alongside, whose windows and pointer moves can send this window a
    // pointer event during any poll; tests of the frame order switch them off.
    bool recordPointer = true;
    std::function<void()> frameHook;       // runs inside onFrame
    std::function<void()> frameBeginHook;  // runs inside onFrameBegin
    std::function<void()> frameEndHook;    // runs inside onFrameEnd

    int onMouseUp(InputEvent* e) override { return input("mouseUp", e); }
    int onMouseDown(InputEvent* e) override { return input("mouseDown", e); }
    int onMouseMove(InputEvent* e) override { return pointer("mouseMove", e); }
    int onMouseWheel(InputEvent* e) override { return pointer("mouseWheel", e); }
    int onKeyDown(InputEvent* e) override { return input("keyDown", e); }
    int onKeyUp(InputEvent* e) override { return input("keyUp", e); }
    int onClose() override {
        record("close");
        return closeResult;
    }
    void onResize(int w, int h) override {
        Call c = make("resize");
        c.width = w;
        c.height = h;
        mLog->push_back(c);
    }
    void onFrameBegin() override {
        record("frameBegin");
        if (frameBeginHook) {
            frameBeginHook();
        }
    }
    void onFrame() override {
        record("frame");
        if (frameHook) {
            frameHook();
        }
    }
    void onFrameEnd() override {
        record("frameEnd");
        if (frameEndHook) {
            frameEndHook();
        }
    }

private:
    Call make(const char* name) const {
        Call c;
        c.name = name;
        c.who = mName;
        c.event = InputEvent{};
        return c;
    }
    void record(const char* name) { mLog->push_back(make(name)); }
    int pointer(const char* name, InputEvent* e) {
        return recordPointer ? input(name, e) : inputResult;
    }
    int input(const char* name, InputEvent* e) {
        Call c = make(name);
        c.event = *e;
        mLog->push_back(c);
        return inputResult;
    }

    std::string mName;
    std::vector<Call>* mLog;
};

// The calls of one kind, in order.
inline std::vector<Call> only(const std::vector<Call>& log, const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : log) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

// "who:name" for every call whose name is among names, in order.
inline std::vector<std::string> trace(const std::vector<Call>& log) {
    std::vector<std::string> out;
    for (const Call& c : log) {
        out.push_back(c.who + ":" + c.name);
    }
    return out;
}

// Runs frames until done() holds; false when the window closes first. No
// deadline: a loaded machine only slows the frames down, and CTest's timeout
// ends a test whose condition never comes.
inline bool runUntil(DisplayGL& display, const std::function<bool()>& done) {
    while (!done()) {
        if (!display.update()) {
            return done();
        }
    }
    return true;
}

// A small fixed window, opened with its output swallowed.
inline WindowMode smallWindow(bool resizable = false) {
    WindowMode mode;
    mode.title = "norvane display test";
    mode.width = 200;
    mode.height = 100;
    mode.resizable = resizable;
    return mode;
}

// Mesa's DRI driver is unloaded when GLFW terminates, before LeakSanitizer
// looks: what the driver's globals still held is then reported as leaked,
// from a module that no longer exists (so tools/lsan.supp cannot name it).
// Pinning the loaded driver keeps those blocks reachable. Call after open().
inline void keepGLDriverLoaded() {
    testplatform::keepGLDriverLoaded();
}

// What `call` prints to standard output. What it throws passes on, the
// capture ended first.
template <typename TCall>
std::string capturedStdout(TCall&& call) {
    testing::internal::CaptureStdout();
    try {
        call();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    return testing::internal::GetCapturedStdout();
}

// GLFW's own words for its last failure ("GLX: Failed to create context",
// ...), which the display's "Could not open window" leaves out.
inline std::string& glfwFailure() {
    static std::string text;
    return text;
}

inline void recordGlfwFailure(int code, const char* text) {
    glfwFailure() = "GLFW error " + std::to_string(code) + ": " + (text != nullptr ? text : "");
}

// Opens the display and returns what the opening printed. An opening that
// throws fails the test with GLFW's reason, the capture ended first so that
// the test's own output is kept.
inline std::string openCapturing(DisplayGL& display) {
    glfwFailure().clear();
    glfwSetErrorCallback(recordGlfwFailure);
    try {
        return capturedStdout([&] { display.open(); });
    } catch (...) {
        ADD_FAILURE() << "the window did not open; " << glfwFailure();
        throw;
    }
}

inline void openQuietly(DisplayGL& display) {
    openCapturing(display);
    keepGLDriverLoaded();
}

}  // namespace displaytest

#endif
