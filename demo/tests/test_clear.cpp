// Clear against a real GL context: the gradient read back from the
// framebuffer, and the one hand-over of its asset manager.
#include "clear.h"
#include "demo_fixture.h"
#include "../../tests/display/display_fixture.h"  // keepGLDriverLoaded

#include <norvane/dis_display.h>
#include <norvane/dis_listener.h>

#include <GL/gl.h>

#include <array>

namespace {

using Pixel = std::array<float, 3>;

// Runs Clear inside one frame and reads back three rows of the picture.
class ClearFrame : public norvane::display::Listener {
public:
    explicit ClearFrame(Clear& clear) : mClear(clear) {}

    void onFrame() override {
        mClear.update(0.0f, 0.0f, 0.0f);
        mDepthTestAfter = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int width = viewport[2];
        const int height = viewport[3];
        glReadBuffer(GL_BACK);
        mTop = read(width / 2, height - 1);
        mMiddle = read(width / 3, height / 2);
        mBottom = read(2 * width / 3, 0);
    }

    Pixel mTop{}, mMiddle{}, mBottom{};
    bool mDepthTestAfter = false;

private:
    static Pixel read(int x, int y) {
        Pixel p{};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, p.data());
        return p;
    }
    Clear& mClear;
};

void expectNear(const Pixel& actual, const Pixel& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 0.02f) << "channel " << i;
    }
}

using ClearEffect = vexmoor_test::InTempDir;

TEST_F(ClearEffect, PaintsTheGradientAndHandsOverItsAssetManagerOnce) {
    norvane::display::WindowMode mode;
    mode.width = 320;
    mode.height = 240;
    std::filesystem::create_directory("data");
    mDir.write("data/probe.txt", "found");
    norvane::display::DisplayGL display(mode);
    Clear clear;
    clear.mDisplay = &display;
    ClearFrame frame(clear);
    display.addListener(&frame);
    displaytest::openQuietly(
        display);  // pins the GL driver too: its leftovers stay reachable for LSan

    ASSERT_TRUE(display.update());
    expectNear(frame.mTop, {1.0f, 1.0f, 1.0f});
    expectNear(frame.mMiddle, {0.8f, 0.8f, 0.9f});
    expectNear(frame.mBottom, {1.0f, 0.8f, 0.51f});
    EXPECT_TRUE(frame.mDepthTestAfter);
    ASSERT_NE(display.mAssetManager, nullptr);
    // Its one archive is the directory ./data.
    EXPECT_TRUE(display.mAssetManager->loadFile("probe.txt", -1));
    EXPECT_FALSE(display.mAssetManager->loadFile("data/probe.txt", -1));

    // Handed over once only: a later frame does not hand it over again.
    display.mAssetManager = nullptr;
    ASSERT_TRUE(display.update());
    EXPECT_EQ(display.mAssetManager, nullptr);
    display.close();
}

}  // namespace
