// The GL error report, against a real context.
#include "display_fixture.h"

#include <GL/glew.h>

#include <regex>

using namespace displaytest;
using norvane::display::checkGLError;

TEST(CheckGLError, ReportsAKnownErrorInThreeLines) {
    TempWorkDir dir;
    DisplayGL display(smallWindow());
    openQuietly(display);

    testing::internal::CaptureStdout();
    EXPECT_EQ(checkGLError("none.cpp", 1, "nothing"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    glEnable(0xFFFF);
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkGLError("dis_texture.cpp", 42, "glEnable(0xFFFF);"), GL_INVALID_ENUM);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Display: GL-error at [42] dis_texture.cpp\nLine: glEnable(0xFFFF);\n"
              "Error: 'GL_INVALID_ENUM'\n");
    EXPECT_EQ(checkGLError("f", 1, "t"), 0);  // the flag was consumed
}

TEST(CheckGLError, ConsumesUnknownCodesSilently) {
    TempWorkDir dir;
    DisplayGL display(smallWindow());
    openQuietly(display);
    // Clearing an incomplete framebuffer: GL_INVALID_FRAMEBUFFER_OPERATION
    // (0x0506), which the table does not name.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClear(GL_COLOR_BUFFER_BIT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkGLError("f", 1, "t"), 0x0506);
    EXPECT_EQ(checkGLError("f", 2, "t"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

TEST(CheckGLError, FrameLoopChecksAroundEachListener) {
    TempWorkDir dir;
    std::vector<Call> log;
    RecordingListener a("A", &log);
    RecordingListener b("B", &log);
    DisplayGL display(smallWindow());
    display.addListener(&a);
    display.addListener(&b);
    openQuietly(display);
    a.frameHook = [] { glEnd(); };  // glEnd without glBegin: GL_INVALID_OPERATION
    testing::internal::CaptureStdout();
    ASSERT_TRUE(display.update());
    const std::string out = testing::internal::GetCapturedStdout();
    // Reported once, by the check right after A's drawing.
    const std::regex report("Display: GL-error at \\[[0-9]+\\] dis_display_glfw\\.cpp\n"
                            "Line: Checking status\nError: 'GL_INVALID_OPERATION'\n");
    EXPECT_TRUE(std::regex_match(out, report)) << out;
}
