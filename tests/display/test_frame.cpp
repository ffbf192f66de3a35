// The window, the frame loop, its fixed GL state, the matrix loads and the
// GL log, against a real context.
#include "dis_glfw2.h"  // glfw2::setTime: moving the timer behind the display's back
#include "display_fixture.h"

#include "norvane/exception.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GLFW/glfw3.h>  // GLFW_VERSION_*: the version the opening line prints

#include <cmath>
#include <filesystem>  // create_directory: a directory where the log goes
#include <fstream>
#include <iterator>
#include <sstream>

using namespace displaytest;
using norvane::mathbase::Matrix4f;

namespace {

class Frame : public testing::Test {
protected:
    TempWorkDir mDir;
    std::vector<Call> mLog;
};

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(Frame, OnlyOneDisplayAtATime) {
    {
        DisplayGL first(smallWindow());
        try {
            DisplayGL second(smallWindow());
            FAIL() << "a second display was constructed";
        } catch (const norvane::Exception& e) {
            EXPECT_STREQ(e.what(), "Could not open another GLFW-device");
        }
        // The first one is untouched and still opens.
        openQuietly(first);
        EXPECT_TRUE(first.update());
    }
    DisplayGL again(smallWindow());
    openQuietly(again);
    EXPECT_TRUE(again.update());
}

TEST_F(Frame, OpenPrintsTheStoredSizeAndTheRealGlfwVersion) {
    // GLFW picks the 4:3 partner of a zero width; the line shows the stored
    // zero, which only a resizable window's size report then replaces.
    for (const bool resizable : {false, true}) {
        WindowMode mode = smallWindow(resizable);
        mode.width = 0;
        DisplayGL display(mode);
        const std::string out = openCapturing(display);
        keepGLDriverLoaded();
        std::ostringstream expected;
        expected << "Opened window of resolution 0x100 (glfw version: " << GLFW_VERSION_MAJOR << "."
                 << GLFW_VERSION_MINOR << "." << GLFW_VERSION_REVISION << ")\n";
        EXPECT_EQ(out, expected.str());
        EXPECT_EQ(display.getMode().width, resizable ? 133 : 0);
        EXPECT_EQ(display.getMode().height, 100);
    }
}

TEST_F(Frame, DebugGlLogListsExtensionsOnePerLine) {
    DisplayGL display(smallWindow());
    openQuietly(display);
    std::string expected;
    for (const char* c = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); *c; ++c) {
        expected += *c == ' ' ? std::string("\r\n") : std::string(1, *c);
    }
    expected += "\r\n\r\n";
    ASSERT_TRUE(norvane::display::isExtensionSupported("GL_ARB_shading_language_100"));
    expected += "GL_SHADING_LANGUAGE_VERSION: '";
    expected += reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    expected += "'\n";
    EXPECT_EQ(readFile("debug.gl.log"), expected);
    EXPECT_FALSE(norvane::display::isExtensionSupported("ARB_shading_language_100"));
    EXPECT_FALSE(norvane::display::isExtensionSupported("GL_NO_such_extension"));
}

TEST_F(Frame, UnwritableLogDoesNotStopTheOpening) {
    // fopen("wb") on a directory fails
    ASSERT_TRUE(std::filesystem::create_directory("debug.gl.log"));
    DisplayGL display(smallWindow());
    const std::string out = openCapturing(display);
    keepGLDriverLoaded();
    EXPECT_EQ(out.rfind("Opened window of resolution 200x100", 0), 0u) << out;
    EXPECT_TRUE(display.update());
}

TEST_F(Frame, ListenersSeeBeginFrameEndInOrderOfAddition) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    RecordingListener b("B", &mLog);
    display.addListener(&a);  // not open: no onResize
    display.addListener(&b);
    EXPECT_TRUE(mLog.empty());
    openQuietly(display);
    a.recordPointer = b.recordPointer = false;
    ASSERT_TRUE(display.update());
    // Opening reports the size, then (as GLFW 2.x did when the callbacks
    // went in) the pointer and the wheel, last added first.
    const std::vector<std::string> expected = {"A:resize",     "B:resize",     "B:mouseMove",
                                               "A:mouseMove",  "B:mouseWheel", "A:mouseWheel",
                                               "A:frameBegin", "B:frameBegin", "A:frame",
                                               "B:frame",      "A:frameEnd",   "B:frameEnd"};
    EXPECT_EQ(trace(mLog), expected);
    EXPECT_EQ(mLog[0].width, 200);
    EXPECT_EQ(mLog[0].height, 100);
}

TEST_F(Frame, ListenerAddedDuringAWalkIsReachedByIt) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    RecordingListener late("L", &mLog);
    display.addListener(&a);
    openQuietly(display);
    a.recordPointer = late.recordPointer = false;
    a.frameBeginHook = [&] {
        display.addListener(&late);  // open: onResize at once
        a.frameBeginHook = nullptr;
    };
    mLog.clear();
    ASSERT_TRUE(display.update());
    const std::vector<std::string> expected = {"A:frameBegin", "L:resize", "L:frameBegin",
                                               "A:frame",      "L:frame",  "A:frameEnd",
                                               "L:frameEnd"};
    EXPECT_EQ(trace(mLog), expected);
}

TEST_F(Frame, CloseInsideOnFrameEndsTheLoopAfterTheFrame) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    RecordingListener b("B", &mLog);
    display.addListener(&a);
    display.addListener(&b);
    openQuietly(display);
    a.recordPointer = b.recordPointer = false;
    a.frameHook = [&] { display.close(); };
    mLog.clear();
    EXPECT_FALSE(display.update());
    const std::vector<std::string> expected = {"A:frameBegin", "B:frameBegin", "A:frame",
                                               "B:frame",      "A:frameEnd",   "B:frameEnd"};
    EXPECT_EQ(trace(mLog), expected);
    mLog.clear();
    EXPECT_FALSE(display.update());
    EXPECT_TRUE(mLog.empty());
    display.run();  // returns at once
}

TEST_F(Frame, EveryFrameStartsFromTheFixedState) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    display.addListener(&a);
    openQuietly(display);
    // The first frame leaves a mess behind; the second must not see it.
    a.frameEndHook = [&] {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthFunc(GL_ALWAYS);
        glShadeModel(GL_FLAT);
        glClearDepth(0.25);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
        glViewport(1, 2, 3, 4);
        glColor4f(0, 0, 0, 0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScalef(3.0f, 3.0f, 3.0f);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1.0f, 2.0f, 3.0f);
        glMatrixMode(GL_TEXTURE);
        glTranslatef(0.5f, 0.0f, 0.0f);  // and left the current matrix mode
        display.mView.setIdentity();
        display.mView.m[12] = 7.0f;
        display.mModel.setIdentity();
        display.mModel.m[13] = 4.0f;
    };
    ASSERT_TRUE(display.update());
    a.frameEndHook = nullptr;

    bool checked = false;
    a.frameHook = [&] {
        checked = true;
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint v = 0;
        glGetIntegerv(GL_BLEND_SRC, &v);
        EXPECT_EQ(v, GL_SRC_ALPHA);
        glGetIntegerv(GL_BLEND_DST, &v);
        EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
        glGetIntegerv(GL_DEPTH_FUNC, &v);
        EXPECT_EQ(v, GL_LEQUAL);
        glGetIntegerv(GL_SHADE_MODEL, &v);
        EXPECT_EQ(v, GL_SMOOTH);
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &v);
        EXPECT_EQ(v, GL_NICEST);
        GLfloat clearDepth = 0.0f;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
        EXPECT_EQ(clearDepth, 1.0f);
        glGetIntegerv(GL_MATRIX_MODE, &v);
        EXPECT_EQ(v, GL_MODELVIEW);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], 200);
        EXPECT_EQ(viewport[3], 100);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 1.0f);
        EXPECT_FLOAT_EQ(colour[1], 1.0f);
        EXPECT_FLOAT_EQ(colour[2], 1.0f);
        EXPECT_FLOAT_EQ(colour[3], 0.5f);

        // gluPerspective(45, 2, 0.1, 500000): column-major.
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        const double f = 1.0 / std::tan(45.0 / 2.0 * std::acos(-1.0) / 180.0);
        const double n = static_cast<double>(0.1f);
        const double far = 500000.0;
        const double expected[16] = {f / 2.0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     f,
                                     0,
                                     0,
                                     0,
                                     0,
                                     (far + n) / (n - far),
                                     -1,
                                     0,
                                     0,
                                     2 * far * n / (n - far),
                                     0};
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(p[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << i;
        }
        GLfloat mv[16], texture[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        glGetFloatv(GL_TEXTURE_MATRIX, texture);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(mv[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(display.mView.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(display.mModel.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        }
    };
    ASSERT_TRUE(display.update());
    EXPECT_TRUE(checked);
}

TEST_F(Frame, MatrixLoadsLeaveTheirMatrixModes) {
    DisplayGL display(smallWindow());
    openQuietly(display);
    Matrix4f view;
    view.setTranslation(norvane::mathbase::Vector3{1, 2, 3});
    Matrix4f model;
    model.setScale(norvane::mathbase::Vector3{2, 2, 2});
    GLint mode = 0;
    display.setProjectionMatrix(view);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    display.setViewMatrix(view);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    display.setProjectionMatrix(view);
    display.setModelMatrix(model);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // view × model: scaled first, then moved.
    Matrix4f expected = view;
    expected.multiply(model);
    for (int pass = 0; pass < 2; ++pass) {
        display.loadModelView();  // twice: same matrix, stored ones unchanged
        GLfloat mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(mv[i], expected.m[i]) << i;
            EXPECT_EQ(display.mModel.m[i], model.m[i]) << i;
        }
    }
    EXPECT_EQ(norvane::display::checkGLError("t", 1, "x"), 0);
}

// A listener clears to blue and draws a red quad scaled by the model matrix
// and moved right by the view matrix; the back buffer is read before the swap.
TEST_F(Frame, DrawnQuadLandsWhereTheMatricesPutIt) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    display.addListener(&a);
    openQuietly(display);
    std::vector<unsigned char> pixels(200 * 100 * 4);
    a.frameHook = [&] {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Matrix4f identity;
        identity.setIdentity();
        display.setProjectionMatrix(identity);
        Matrix4f view;
        view.setTranslation(norvane::mathbase::Vector3{0.5f, 0, 0});
        Matrix4f model;
        model.setScale(norvane::mathbase::Vector3{0.5f, 0.5f, 1});
        display.setViewMatrix(view);
        display.setModelMatrix(model);
        glColor4f(1, 0, 0, 1);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
    };
    a.frameEndHook = [&] {
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    };
    ASSERT_TRUE(display.update());
    // The quad covers x 0.25..0.75 and y -0.25..0.25 in device coordinates:
    // pixels 125..175 across and 37.5..62.5 up.
    auto at = [&](int x, int y) {
        const unsigned char* p = &pixels[(y * 200 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red = {255, 0, 0};
    const std::vector<int> blue = {0, 0, 255};
    EXPECT_EQ(at(150, 50), red);
    EXPECT_EQ(at(127, 40), red);
    EXPECT_EQ(at(173, 60), red);
    EXPECT_EQ(at(122, 50), blue);
    EXPECT_EQ(at(178, 50), blue);
    EXPECT_EQ(at(150, 35), blue);
    EXPECT_EQ(at(150, 65), blue);
    EXPECT_EQ(at(50, 50), blue);  // where model × view (the wrong order) would draw
}

TEST_F(Frame, SetTimeRestartsTheTimerAndTheFpsMeasurement) {
    DisplayGL display(smallWindow());
    openQuietly(display);
    display.setTime(100.0);
    EXPECT_GE(display.getTime(), 100.0);
    EXPECT_LT(display.getTime(), 160.0);
    EXPECT_EQ(display.getFps(), 0.0f);
    ASSERT_TRUE(runUntil(display, [&] { return display.getFps() > 0.0f; }));
    display.setTime(5.0);
    EXPECT_EQ(display.getFps(), 0.0f);
}

// The rate is the frames of an interval over the interval's length in
// seconds. The listener moves GLFW's timer inside each frame, so the test
// knows every frame's time but for what the rest of the frame takes, which the
// timer read after the frame bounds.
TEST_F(Frame, FpsIsFramesPerSecondOverItsInterval) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    display.addListener(&a);
    openQuietly(display);
    double now = 0.0;
    a.frameHook = [&] { norvane::display::glfw2::setTime(now); };
    // Runs a frame whose timer stands at `at` (and a little more) as it ends;
    // returns the timer after the frame.
    const auto frameAt = [&](double at) {
        now = at;
        EXPECT_TRUE(display.update());
        return display.getTime();
    };
    display.setTime(100.0);  // an interval begins at 100 s
    frameAt(50.0);           // before its end: no rate yet
    frameAt(50.0);
    EXPECT_EQ(display.getFps(), 0.0f);
    // Three frames in an interval that ended at 110 s or a little later.
    const double firstEnd = frameAt(110.0);
    EXPECT_LE(display.getFps(), 3.0 / 10.0 + 1e-6);
    EXPECT_GE(display.getFps(), 3.0 / (firstEnd - 100.0) - 1e-6);
    const float first = display.getFps();
    frameAt(50.0);  // the next interval runs from there: the rate stands
    EXPECT_EQ(display.getFps(), first);
    // Two frames in an interval from (110 .. firstEnd) to 130 or a little later.
    const double secondEnd = frameAt(130.0);
    EXPECT_LE(display.getFps(), 2.0 / (130.0 - firstEnd) + 1e-6);
    EXPECT_GE(display.getFps(), 2.0 / (secondEnd - 110.0) - 1e-6);
}

TEST_F(Frame, FrameLimiterHoldsTheRateDownAndIgnoresZeroFps) {
    DisplayGL display(smallWindow());
    openQuietly(display);
    display.setFrameLimit(2, 0.0f);  // would spin for ever without the guard
    EXPECT_TRUE(display.update());
    display.setFrameLimit(2, 20.0f);
    // The first limited frame (its target is long past) ends no earlier than `start`; each of
    // the next three ends at least 1/20 s after the one before. Whatever else a frame spends
    // (the swap, a loaded machine) only adds to the time, so this bound holds on any machine.
    const double start = display.getTime();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(display.update());
    }
    EXPECT_GE(display.getTime() - start, 3 / 20.0 - 1e-4);  // less single-precision rounding
}

TEST_F(Frame, OpenAgainResizesAndReportsAgain) {
    DisplayGL display(smallWindow());
    RecordingListener a("A", &mLog);
    display.addListener(&a);
    openQuietly(display);
    mLog.clear();
    EXPECT_EQ(openCapturing(display).rfind("Opened window of resolution 200x100", 0), 0u);
    const std::vector<std::string> expected = {"A:resize", "A:mouseMove", "A:mouseWheel"};
    EXPECT_EQ(trace(mLog), expected);
    EXPECT_TRUE(display.update());
}
