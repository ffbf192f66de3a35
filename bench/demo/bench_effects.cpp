// The cost of one City::update and one Particles::update in a real GL
// context, each followed by glFinish so that the drawing counts too. Needs an
// X display; without one it says so and measures nothing.
#include <chrono>      // steady_clock: wall time of the timed frames
#include <cstdio>      // printf: the result lines
#include <functional>  // the hook each frame runs

#include <GL/gl.h>  // glFinish: wait for the drawing

#include "city.h"       // City, measured
#include "particles.h"  // Particles, measured

#include "norvane/dis_display.h"   // DisplayGL: the window and its frame loop
#include "norvane/dis_listener.h"  // Listener: runs the effect inside a frame
#include "norvane/exception.h"     // Exception: no window without a display

namespace {

constexpr int kFrames = 100;

// Times `hook` inside each frame of the window's frame loop.
class Timer : public norvane::display::Listener {
public:
    std::function<void(int)> hook;
    double seconds = 0.0;
    int frame = 0;

    void onFrame() override {
        const auto start = std::chrono::steady_clock::now();
        hook(frame++);
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void measure(norvane::display::DisplayGL& display, Timer& timer, const char* name,
             const std::function<void(int)>& hook) {
    timer.hook = hook;
    timer.seconds = 0.0;
    timer.frame = 0;
    while (timer.frame < kFrames && display.update()) {
    }
    std::printf("%-18s %8.3f ms per update (%d frames)\n", name,
                1000.0 * timer.seconds / timer.frame, timer.frame);
}

}  // namespace

int main() {
    Common common;
    static City city(&common);            // large: off the stack
    static Particles particles(&common);  // large: off the stack
    city.spline(0.0f, "color", 0.5f);
    city.spline(0.0f, "height", 5.0f);
    particles.spline(0.0f, "speed", 1.0f);
    particles.spline(0.0f, "alpha", 0.5f);
    particles.spline(0.0f, "laser", 0.5f);

    norvane::display::WindowMode mode;
    mode.width = 640;
    mode.height = 480;
    norvane::display::DisplayGL display(mode);
    Timer timer;
    display.addListener(&timer);
    try {
        display.open();
    } catch (const norvane::Exception& e) {
        std::printf("bench_effects skipped: %s\n", e.what());
        return 0;
    }
    city.mDisplay = &display;
    particles.mDisplay = &display;
    measure(display, timer, "City::update", [](int f) { city.update(f * 0.02f, 0.02f, 0.0f); });
    measure(display, timer, "Particles::update",
            [](int f) { particles.update(f * 0.02f, 0.02f, 0.0f); });
    display.close();
    return 0;
}
