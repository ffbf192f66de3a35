// The GL error report, against a real context.
#include "display_fixture.h"

#include <GL/glew.h>

#include "gl_error_injection.h"  // glerror: an error at a chosen check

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

    // Each drawing lies between a check of its own before it and one after
    // it: two checks on two lines, each reporting an error of its own.
    int beforeA = -1, beforeB = -1;
    a.frameHook = [&] { beforeA = glerror::calls(); };
    b.frameHook = [&] { beforeB = glerror::calls(); };
    const int start = glerror::calls();
    ASSERT_TRUE(display.update());
    EXPECT_EQ(beforeA - start, 1);
    EXPECT_EQ(beforeB - start, 3);
    EXPECT_EQ(glerror::calls() - start, 4);
    const std::vector<std::string> source = glerror::sourceLines("dis_display_glfw.cpp");
    const int before = glerror::checkLine(source, "Checking status", 0);
    const int after = glerror::checkLine(source, "Checking status", before);
    const int lines[] = {before, after, before, after};
    for (int n = 0; n < 4; ++n) {
        glerror::failCall(n);
        const glerror::Report r = glerror::parse(capturedStdout([&] { display.update(); }));
        EXPECT_EQ(r.line, lines[n]) << n;
        EXPECT_EQ(r.file, "dis_display_glfw.cpp") << n;
        EXPECT_EQ(r.text, "Checking status") << n;
        EXPECT_EQ(r.error, "GL_INVALID_OPERATION") << n;
    }
}
