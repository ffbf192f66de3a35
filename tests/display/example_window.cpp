// Opens a window and runs frames with a listener that sweeps the clear
// colour and spins a triangle. Escape or Q closes it; an optional argument
// ends the run after that many frames.
#include "norvane/dis_display.h"  // DisplayGL, Listener, key codes

#include <GL/gl.h>  // immediate-mode drawing

#include <cmath>    // sine and cosine for the animation
#include <cstdio>   // printf: the frame rate at the end
#include <cstdlib>  // atoi: the frame count

namespace display = norvane::display;

class Spinner : public display::Listener {
public:
    Spinner(display::DisplayGL& display, int frames) : mDisplay(display), mFramesLeft(frames) {}

    int onKeyDown(display::InputEvent* event) override {
        return event->key == display::KEY_ESC || event->key == 'Q' ? CLOSE : PASS;
    }

    void onFrame() override {
        const float t = static_cast<float>(mDisplay.getTime());
        glClearColor(0.5f + 0.5f * std::sin(t), 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        norvane::mathbase::Matrix4f m;
        m.setTranslation(norvane::mathbase::Vector3{0.0f, 0.0f, -3.0f});
        mDisplay.setViewMatrix(m);
        m.setRotationZ(t);
        mDisplay.setModelMatrix(m);
        glBegin(GL_TRIANGLES);
        glColor3f(1, 1, 1);
        glVertex2f(0, 1);
        glVertex2f(-0.87f, -0.5f);
        glVertex2f(0.87f, -0.5f);
        glEnd();
    }

    void onFrameEnd() override {
        if (mFramesLeft > 0 && --mFramesLeft == 0) {
            mDisplay.close();
        }
    }

private:
    display::DisplayGL& mDisplay;
    int mFramesLeft;
};

int main(int argc, char** argv) {
    display::WindowMode mode;
    mode.title = "norvane display example";
    mode.resizable = true;
    display::DisplayGL window(mode);
    Spinner spinner(window, argc > 1 ? std::atoi(argv[1]) : 0);
    window.addListener(&spinner);
    window.open();
    window.run();
    std::printf("%.1f fps\n", window.getFps());
    return 0;
}
