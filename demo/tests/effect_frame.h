// Helpers for the tests of the 3D effects: a window whose frames run a hook,
// GL feedback of what a drawing call emits, and the values that rand() will
// return next, read without consuming them.
#ifndef VEXMOOR_TEST_EFFECT_FRAME_H
#define VEXMOOR_TEST_EFFECT_FRAME_H

#include <gtest/gtest.h>  // assertions inside the helpers

#include "../../tests/display/display_fixture.h"  // openQuietly, TempWorkDir

#include <norvane/dis_display.h>   // display::DisplayGL, the real window
#include <norvane/dis_listener.h>  // display::Listener, to run inside a frame
#include <norvane/mb_matrix.h>     // mathbase::Matrix4f: expected projections

#include "gl_feedback.h"    // glfeedback::feedback: the segments a draw emits
#include "random_unit.h"    // unitOf: randomFloat of a draw
#include "test_platform.h"  // testplatform::peekRand

#include <GL/gl.h>  // reading the picture back

#include <functional>  // the frame's hook
#include <vector>      // feedback and draws

namespace vexmoor_test {

// One line segment as GL feedback reports it: window coordinates and the
// RGBA colour of both ends.
struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
};
struct Segment {
    FeedbackVertex from, to;
};

// A 320 x 240 window whose next frame runs `hook` inside Listener::onFrame
// (after the display's per-frame reset of state and matrices).
class EffectWindow : public norvane::display::Listener {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    EffectWindow() : mDisplay(mode()) {
        mDisplay.addListener(this);
        displaytest::openQuietly(mDisplay);
    }
    ~EffectWindow() override { mDisplay.close(); }

    norvane::display::DisplayGL& display() { return mDisplay; }

    // Runs one frame with hook inside it.
    void frame(const std::function<void()>& hook) {
        mHook = hook;
        ASSERT_TRUE(mDisplay.update());
        mHook = nullptr;
    }

    // The line segments that hook emits, in order, through GL feedback inside
    // one frame. Points and polygons fail the test.
    std::vector<Segment> segments(const std::function<void()>& hook) {
        std::vector<Segment> out;
        frame([&] {
            const glfeedback::Feedback drawn = glfeedback::feedback(hook);
            EXPECT_TRUE(drawn.polygons.empty() && drawn.other == 0) << "not only lines";
            for (const auto& line : drawn.lines) {
                out.push_back(Segment{vertex(line[0]), vertex(line[1])});
            }
        });
        return out;
    }

    // The window position of world point p under projection × view (the
    // model matrix being the identity), as GL feedback reports it.
    static norvane::mathbase::Vector3 project(const norvane::mathbase::Matrix4f& projection,
                                              const norvane::mathbase::Matrix4f& view,
                                              const norvane::mathbase::Vector3& p) {
        norvane::mathbase::Matrix4f m = projection;
        m.multiply(view);
        const norvane::mathbase::Vector3 ndc = m.transformPoint(p);
        return {(ndc.x + 1.0f) * 0.5f * kWidth, (ndc.y + 1.0f) * 0.5f * kHeight,
                (ndc.z + 1.0f) * 0.5f};
    }

    // The frame's picture so far (the back buffer), as 8-bit RGB rows from
    // the bottom.
    static std::vector<unsigned char> picture() {
        std::vector<unsigned char> pixels(kWidth * kHeight * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void onFrame() override {
        if (mHook) {
            mHook();
        }
    }

private:
    static norvane::display::WindowMode mode() {
        norvane::display::WindowMode m;
        m.title = "mirelon effect test";
        m.width = kWidth;
        m.height = kHeight;
        return m;
    }
    static FeedbackVertex vertex(const glfeedback::Vertex& v) {
        return {v.x, v.y, v.z, v.color[0], v.color[1], v.color[2], v.color[3]};
    }

    displaytest::TempWorkDir mCwd;  // debug.gl.log goes there
    norvane::display::DisplayGL mDisplay;
    std::function<void()> mHook;
};

// The next n values of rand(), as this process would draw them; this
// process still draws them itself afterwards.
inline std::vector<int> peekRand(int n) {
    return testplatform::peekRand(n);
}

}  // namespace vexmoor_test

#endif
