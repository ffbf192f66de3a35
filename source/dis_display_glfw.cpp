// The display's window, timer and frame loop over the GLFW 2.x interface.
#include "norvane/dis_display.h"

#include "dis_glfw2.h"          // the GLFW 2.x interface on top of GLFW 3
#include "norvane/exception.h"  // Exception: construction and opening failures

#include <GL/glew.h>  // GLEW first: it replaces gl.h
#include <GL/glu.h>   // gluPerspective for the frame's projection

#include <algorithm>  // std::fill: the key states
#include <cstdio>     // printf, fopen: the opening line and debug.gl.log
#include <vector>     // std::vector: the video-mode buffer

namespace norvane {
namespace display {
namespace {

// The file name the GL error reports give for checks in this file.
const char* const kSourceFile = "dis_display_glfw.cpp";

}  // namespace

DisplayGL* DisplayGL::sInstance = nullptr;

DisplayGL::DisplayGL(const WindowMode& mode) {
    if (sInstance != nullptr) {
        throw Exception("Could not open another GLFW-device");
    }
    mMode = mode;
    mFrameLimitMode = 0;
    glfw2::init();  // a failure shows up as "Could not open window" in open()
    sInstance = this;
    mOpen = false;
    std::fill(mKeys, mKeys + KEY_COUNT, false);
    mFrameCount = 0.0f;
    mFps = 0.0f;
    mFpsTimer = 0.0f;
    // Every frame resets both; identity until then rather than garbage.
    mView.setIdentity();
    mModel.setIdentity();
}

DisplayGL::~DisplayGL() {
    sInstance = nullptr;
    glfw2::terminate();
}

void DisplayGL::open() {
    glfw2::openWindowHint(glfw2::WINDOW_NO_RESIZE, mMode.resizable ? 0 : 1);
    if (mOpen) {
        glfw2::setWindowSize(mMode.width, mMode.height);
    } else {
        if (!glfw2::openWindow(mMode.width, mMode.height, 0, 0, 0, 0, 16, 0,
                               mMode.fullscreen ? glfw2::FULLSCREEN : glfw2::WINDOW)) {
            throw Exception("Could not open window");
        }
        if (glewInit() != GLEW_OK) {
            throw Exception("DisplayGL: Could not initialize GLEW!");
        }
        writeGLLog();
        glfw2::enable(glfw2::STICKY_KEYS);
        glfw2::swapInterval(1);
        glfw2::setTime(0.0);
        glfw2::enable(glfw2::KEY_REPEAT);
        mOpen = true;
    }

    int major = 0;
    int minor = 0;
    int revision = 0;
    glfw2::getVersion(&major, &minor, &revision);
    std::printf("Opened window of resolution %dx%d (glfw version: %d.%d.%d)\n", mMode.width,
                mMode.height, major, minor, revision);
    glfw2::setWindowTitle(mMode.title.c_str());
    // Input then arrives only from the poll at the start of each frame.
    glfw2::disable(glfw2::AUTO_POLL_EVENTS);
    installCallbacks();
}

// The size callback reports the real size at once; a fixed window tells the
// listeners its stored size instead. The position and wheel callbacks report
// at once too, so the first move and wheel events come from here.
void DisplayGL::installCallbacks() {
    if (mMode.resizable) {
        glfw2::setWindowSizeCallback(windowSizeCallback);
    } else {
        forEachListener([this](Listener* l) { l->onResize(mMode.width, mMode.height); });
    }
    glfw2::setKeyCallback(keyCallback);
    glfw2::setMousePosCallback(mousePosCallback);
    glfw2::setMouseButtonCallback(mouseButtonCallback);
    glfw2::setMouseWheelCallback(mouseWheelCallback);
    glfw2::setWindowCloseCallback(windowCloseCallback);
}

// The extension list one name per line (CR LF), then the shading language.
void DisplayGL::writeGLLog() {
    std::FILE* log = std::fopen("debug.gl.log", "wb");
    if (log == nullptr) {
        return;
    }
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    for (const GLubyte* c = extensions; c != nullptr && *c != '\0'; ++c) {
        if (*c == ' ') {
            std::fputs("\r\n", log);
        } else {
            std::fputc(*c, log);
        }
    }
    std::fputs("\r\n\r\n", log);
    if (isExtensionSupported("GL_ARB_shading_language_100")) {
        const GLubyte* version = glGetString(GL_SHADING_LANGUAGE_VERSION);
        std::fprintf(log, "GL_SHADING_LANGUAGE_VERSION: '%s'\n",
                     version != nullptr ? reinterpret_cast<const char*>(version) : "");
    }
    std::fclose(log);
}

void DisplayGL::close() {
    glfw2::closeWindow();
    mOpen = false;
}

bool DisplayGL::update() {
    glfw2::pollEvents();
    if (!mOpen) {
        return false;
    }
    forEachListener([](Listener* l) { l->onFrameBegin(); });
    mView.setIdentity();
    mModel.setIdentity();
    setFixedGLState();
    forEachListener([](Listener* l) {
        checkGLError(kSourceFile, __LINE__, "Checking status");
        l->onFrame();
        checkGLError(kSourceFile, __LINE__, "Checking status");
    });
    forEachListener([](Listener* l) { l->onFrameEnd(); });
    if (mFrameLimitMode == 2) {
        limitFrameRate();
    }
    glfw2::swapBuffers();

    const float now = static_cast<float>(getTime());
    mFrameCount += 1.0f;
    if (now > mFpsTimer + 1.0f) {
        mFps = mFrameCount / (now - mFpsTimer);
        mFpsTimer = now;
        mFrameCount = 0.0f;
    }
    return glfw2::getWindowParam(glfw2::OPENED) == 1;
}

// Every frame starts from the same state, whatever the last drawer left.
void DisplayGL::setFixedGLState() {
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, mMode.width, mMode.height);
    const float aspect = static_cast<float>(mMode.width) / static_cast<float>(mMode.height);
    gluPerspective(45.0, aspect, static_cast<double>(0.1f), 500000.0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Sleeps until 5 ms before the frame's end, then spins so it ends on time.
void DisplayGL::limitFrameRate() {
    // A target of 0 fps would spin for ever: hold nothing down then.
    if (!(mTargetFps > 0.0f)) {
        return;
    }
    const float target = 1.0f / mTargetFps + mLastFrameTime;
    const float rest = static_cast<float>(target - getTime() - 0.005);
    if (rest > 0.005f) {
        glfw2::sleep(rest);
    }
    while (1.0f / mTargetFps + mLastFrameTime > getTime()) {
    }
    mLastFrameTime = static_cast<float>(getTime());
}

void DisplayGL::run() {
    while (update()) {
    }
}

double DisplayGL::getTime() const {
    return glfw2::getTime();
}

void DisplayGL::setTime(double t) {
    glfw2::setTime(t);
    mFpsTimer = mLastFrameTime = static_cast<float>(t);
    mFrameCount = 0.0f;
    mFps = 0.0f;
}

void DisplayGL::sleep(double seconds) {
    glfw2::sleep(seconds);
}

void DisplayGL::setFrameLimit(int mode, float fps) {
    mFrameLimitMode = mode;
    mTargetFps = fps;
    mLastFrameTime = 0.0f;
}

// Only the size is taken from GLFW; the colour bits it reports are dropped.
void DisplayGL::getVideoModes(std::vector<WindowMode>& modes) const {
    constexpr int kMaxModes = 1024;
    std::vector<glfw2::VideoMode> list(kMaxModes);  // 20 KiB: kept off the stack
    const int count = glfw2::getVideoModes(list.data(), kMaxModes);
    modes.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        WindowMode& mode = modes[static_cast<std::size_t>(i)];
        mode = WindowMode();
        mode.title = "";
        mode.width = list[static_cast<std::size_t>(i)].width;
        mode.height = list[static_cast<std::size_t>(i)].height;
    }
}

}  // namespace display
}  // namespace norvane
