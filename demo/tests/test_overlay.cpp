// Overlay against a real GL context: its images written as PNG files into a
// temporary ./data, the picture read back from the framebuffer.
#include "overlay.h"
#include "demo_fixture.h"
#include "../../tests/display/display_fixture.h"  // keepGLDriverLoaded

#include "bgra_image.h"         // testfiles::makeImage, writePng
#include "exception_message.h"  // testfiles::messageOf

#include <norvane/dis_display.h>
#include <norvane/dis_listener.h>
#include <norvane/exception.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using testfiles::Bgra;
using Rgb = std::array<int, 3>;

const int kWidth = 400;  // the window: half of the 800 x 600 the logo is sized for
const int kHeight = 300;
const int kBandRows = 32;  // 0.2133 of 300 rows, at each edge

// Band image frame f shows its number in steps of 80: blue = f % 4,
// green = f / 4 % 4, red = f / 16.
Bgra frameColour(int f) {
    return {static_cast<unsigned char>(f % 4 * 80), static_cast<unsigned char>(f / 4 % 4 * 80),
            static_cast<unsigned char>(f / 16 * 200), 255};
}

// The frame a band pixel shows, read back from its colour (which the edge
// shading may have dimmed by a few percent).
int frameOf(const Rgb& p) {
    const auto step = [](int v) { return static_cast<int>(std::lround(v / 80.0)); };
    return step(p[2]) + 4 * step(p[1]) + 16 * (p[0] > 100 ? 1 : 0);
}

// Calls update of the effect inside each frame, on a white screen, and reads
// the picture back.
class OverlayFrame : public norvane::display::Listener {
public:
    explicit OverlayFrame(Overlay& overlay) : mOverlay(overlay) {}

    void onFrame() override {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mOverlay.update(mTime, 0.0f, 0.0f);
        mBlendAfter = glIsEnabled(GL_BLEND) == GL_TRUE;
        mTextureAfter = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
        mPixels.resize(kWidth * kHeight * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, mPixels.data());
    }

    // Pixel (x, y), y from the bottom row.
    Rgb at(int x, int y) const {
        const unsigned char* p = &mPixels[(y * kWidth + x) * 3];
        return {p[0], p[1], p[2]};
    }

    float mTime = 0.0f;
    bool mBlendAfter = false;
    bool mTextureAfter = true;

private:
    Overlay& mOverlay;
    std::vector<unsigned char> mPixels;
};

// Band strip pixel (x, y) of 32 frames, 4 rows each, 32 columns wide: the
// frame's number (the right 7 columns, unused, are magenta).
Bgra framePixel(int x, int y) {
    return x >= 25 ? Bgra{255, 0, 255, 255} : frameColour(y / 4);
}

Bgra redPixel(int, int) {
    return {0, 0, 255, 255};
}

class OverlayEffect : public vexmoor_test::InTempDir {
protected:
    // A logo of the given size, red unless `logo` colours it, and a band
    // strip of 32 x 128 pixels, coloured by `walls`.
    void writeImages(int logoWidth, int logoHeight,
                     const std::function<Bgra(int, int)>& walls = framePixel,
                     const std::function<Bgra(int, int)>& logo = redPixel) {
        std::filesystem::create_directory("data");
        testfiles::writePng("data/norvane.png",
                            testfiles::makeImage("norvane.png", logoWidth, logoHeight, logo));
        testfiles::writePng("data/walls.png", testfiles::makeImage("walls.png", 32, 128, walls));
    }

    // The effect on a 400 x 300 window, its images as writeImages makes them.
    void start(int logoWidth = 400, int logoHeight = 300,
               const std::function<Bgra(int, int)>& walls = framePixel,
               const std::function<Bgra(int, int)>& logo = redPixel) {
        writeImages(logoWidth, logoHeight, walls, logo);
        mOverlay = std::make_unique<Overlay>(&mCommon);
        norvane::display::WindowMode mode;
        mode.width = kWidth;
        mode.height = kHeight;
        mDisplay = std::make_unique<norvane::display::DisplayGL>(mode);
        mOverlay->mDisplay = mDisplay.get();
        mFrame = std::make_unique<OverlayFrame>(*mOverlay);
        mDisplay->addListener(mFrame.get());
        testing::internal::CaptureStdout();
        mDisplay->open();
        testing::internal::GetCapturedStdout();
        displaytest::keepGLDriverLoaded();  // its leftovers stay reachable for LSan
        mOverlay->begin();
    }

    // One frame at local time t.
    const OverlayFrame& draw(float t = 0.0f) {
        mFrame->mTime = t;
        EXPECT_TRUE(mDisplay->update());
        return *mFrame;
    }

    void TearDown() override {
        if (mDisplay) {
            mDisplay->close();
        }
    }

    Common mCommon;
    std::unique_ptr<Overlay> mOverlay;
    std::unique_ptr<norvane::display::DisplayGL> mDisplay;
    std::unique_ptr<OverlayFrame> mFrame;
};

void expectNear(const Rgb& actual, const Rgb& expected, int tolerance = 2) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

const Rgb kWhite = {255, 255, 255};
const Rgb kRed = {255, 0, 0};
const Rgb kBlack = {0, 0, 0};

TEST_F(OverlayEffect, DarkensOnlyAboveOneHundredth) {
    start();
    struct Case {
        float darken;
        int centre;  // the white screen's grey level in the middle
    };
    for (const Case c :
         {Case{0.0f, 255}, Case{0.01f, 255}, Case{0.0101f, 252}, Case{0.5f, 128}, Case{1.0f, 0}}) {
        mOverlay->spline(0.0f, "darken", c.darken);
        const int grey = draw().at(kWidth / 2, kHeight / 2)[0];
        EXPECT_NEAR(grey, c.centre, 1) << c.darken;
    }
    // Fully dark: the bands vanish with the picture behind them.
    expectNear(mFrame->at(kWidth / 2, kBandRows - 1), kBlack);
    expectNear(mFrame->at(kWidth / 2, kHeight - kBandRows), kBlack);
    EXPECT_TRUE(mFrame->mBlendAfter);
    EXPECT_FALSE(mFrame->mTextureAfter);
}

TEST_F(OverlayEffect, LogoCoversItsShareOfAn800By600Screen) {
    start(400, 300);
    mOverlay->spline(0.0f, "logo", 1.0f);
    expectNear(draw().at(kWidth / 2, kHeight / 2), kWhite);  // hidden after begin
    mOverlay->trigger(0.0f, "show logo", "");
    const OverlayFrame& f = draw();
    // The middle quarter: x and y from -0.5 to 0.5.
    for (const auto& inside : {std::array<int, 2>{101, 76}, {298, 223}, {200, 150}}) {
        expectNear(f.at(inside[0], inside[1]), kRed);
    }
    for (const auto& outside : {std::array<int, 2>{98, 150}, {301, 150}, {200, 73}, {200, 226}}) {
        expectNear(f.at(outside[0], outside[1]), kWhite);
    }
    mOverlay->spline(0.0f, "logo", 0.5f);
    expectNear(draw().at(kWidth / 2, kHeight / 2), {255, 128, 128});
}

TEST_F(OverlayEffect, LogoStandsAsItsImage) {
    // Quarters: red top left, green top right, blue bottom left, white
    // bottom right.
    start(400, 300, framePixel, [](int x, int y) {
        const Bgra quarters[] = {
            {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
        return quarters[(y < 150 ? 0 : 2) + (x < 200 ? 0 : 1)];
    });
    mOverlay->spline(0.0f, "logo", 1.0f);
    mOverlay->trigger(0.0f, "show logo", "");
    const OverlayFrame& f = draw();
    expectNear(f.at(150, 187), kRed);
    expectNear(f.at(250, 187), {0, 255, 0});
    expectNear(f.at(150, 112), {0, 0, 255});
    expectNear(f.at(250, 112), kWhite);
}

TEST_F(OverlayEffect, FullSizeLogoFillsTheScreenBetweenTheBands) {
    start(800, 600);
    mOverlay->spline(0.0f, "logo", 1.0f);
    mOverlay->trigger(0.0f, "show logo", "");
    const OverlayFrame& f = draw();
    expectNear(f.at(1, kHeight / 2), kRed);
    expectNear(f.at(kWidth - 2, kHeight / 2), kRed);
    // The bands cover it at the edges.
    EXPECT_NE(f.at(kWidth / 2, 1), kRed);
}

TEST_F(OverlayEffect, TriggersSwitchTheLogoInTheOrderTheyCome) {
    start();
    mOverlay->spline(0.0f, "logo", 1.0f);
    struct Step {
        std::vector<std::string> triggers;
        bool shown;
    };
    const Step steps[] = {
        {{"show logo"}, true},
        {{"hide logo"}, false},
        {{"Show Logo", "show logo "}, false},  // names are exact
        {{"hide logo", "show logo"}, true},    // the last one in a frame wins
        {{"show logo", "hide logo"}, false},
        {{"show logo", "darken"}, true},
    };
    for (const Step& s : steps) {
        for (const std::string& name : s.triggers) {
            mOverlay->trigger(0.0f, name, "1");
        }
        expectNear(draw().at(kWidth / 2, kHeight / 2), s.shown ? kRed : kWhite);
    }
    mOverlay->begin();  // a new start hides it
    expectNear(draw().at(kWidth / 2, kHeight / 2), kWhite);
}

TEST_F(OverlayEffect, BandsShowTwentyFourFramesASecondOfSixteen) {
    start();
    struct Case {
        float t;
        int bottom, top;
    };
    for (const Case c : {Case{0.0f, 0, 16}, Case{0.7f, 0, 16}, Case{1.0f, 8, 24},
                         Case{0.5f, 12, 28}, Case{10.0f, 0, 16}}) {
        const OverlayFrame& f = draw(c.t);
        // The innermost rows, where the edge shading is almost clear.
        for (const int x : {2, kWidth / 2, kWidth - 3}) {
            EXPECT_EQ(frameOf(f.at(x, kBandRows - 1)), c.bottom) << c.t << " x " << x;
            EXPECT_EQ(frameOf(f.at(x, kHeight - kBandRows)), c.top) << c.t << " x " << x;
        }
    }
}

TEST_F(OverlayEffect, TopBandIsItsFrameTurnedHalfRound) {
    // Red: the left half of the used width; green: each frame's first two rows.
    start(400, 300, [](int x, int y) {
        return Bgra{0, static_cast<unsigned char>(y % 4 < 2 ? 255 : 0),
                    static_cast<unsigned char>(x < 12 ? 255 : 0), 255};
    });
    const OverlayFrame& f = draw(0.0f);
    struct Case {
        int x, y;  // y from the bottom row; 12 rows from an edge, or 20
        bool red, green;
    };
    // The bottom band shows its frame as stored, first row at the screen's
    // edge; the top band turns it: last row at the edge, left half at right.
    for (const Case c :
         {Case{100, 12, true, true}, Case{300, 12, false, true}, Case{100, 20, true, false},
          Case{300, 20, false, false}, Case{100, kHeight - 13, false, false},
          Case{300, kHeight - 13, true, false}, Case{100, kHeight - 21, false, true},
          Case{300, kHeight - 21, true, true}}) {
        const Rgb p = f.at(c.x, c.y);
        EXPECT_EQ(p[0] > 50, c.red) << c.x << "," << c.y << ": red " << p[0];
        EXPECT_EQ(p[1] > 50, c.green) << c.x << "," << c.y << ": green " << p[1];
    }
}

TEST_F(OverlayEffect, BandsFadeIntoBlackAtTheEdges) {
    start();
    const OverlayFrame& f = draw(1.0f);  // frames 8 (green 160) and 24 (red 200, green 160)
    for (const int y : {0, kHeight - 1}) {
        expectNear(f.at(kWidth / 2, y), kBlack, 8);
    }
    // Halfway across a band the black covers about half of it.
    expectNear(f.at(kWidth / 2, kBandRows / 2), {0, 80, 0}, 10);
    expectNear(f.at(kWidth / 2, kHeight - 1 - kBandRows / 2), {100, 80, 0}, 10);
    // Inside the bands the picture is untouched.
    expectNear(f.at(kWidth / 2, kBandRows + 1), kWhite);
    expectNear(f.at(kWidth / 2, kHeight - kBandRows - 2), kWhite);
}

// The band image's frames are cut exactly: clamped in both directions and
// never filtered. The logo keeps the upload's linear filter and repeat.
TEST_F(OverlayEffect, BandTextureClampsInBothDirections) {
    start(400, 300);
    draw();
    struct Expected {
        int width, height;
        GLint filter, wrap;
    };
    const Expected textures[] = {{32, 128, GL_NEAREST, GL_CLAMP}, {400, 300, GL_LINEAR, GL_REPEAT}};
    for (const Expected& e : textures) {
        SCOPED_TRACE(std::to_string(e.width) + " x " + std::to_string(e.height));
        // The effect's texture of that size, among the few names GL has given out.
        GLuint name = 0;
        for (GLuint n = 1; n < 16 && name == 0; ++n) {
            GLint w = 0, h = 0;
            if (glIsTexture(n)) {
                glBindTexture(GL_TEXTURE_2D, n);
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            }
            name = w == e.width && h == e.height ? n : 0;
        }
        ASSERT_NE(name, 0u);
        GLint value[4] = {};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value[2]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value[3]);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(value[0], e.wrap);
        EXPECT_EQ(value[1], e.wrap);
        EXPECT_EQ(value[2], e.filter);
        EXPECT_EQ(value[3], e.filter);
    }
}

TEST_F(OverlayEffect, MissingOrBrokenImagesStopTheConstructor) {
    Common common;
    auto message = [&] { return testfiles::messageOf([&] { Overlay overlay(&common); }); };
    EXPECT_EQ(message(), "loadImage, File not found (norvane.png)");
    writeImages(4, 4);
    std::filesystem::remove("data/walls.png");
    EXPECT_EQ(message(), "loadImage, File not found (walls.png)");
    mDir.write("data/walls.png", "not a png");
    EXPECT_EQ(message(), "[loadPNG] Not a png-file! Header is wrong!");
    writeImages(4, 4);
    EXPECT_EQ(message(), "(no exception)");
}

}  // namespace
