// Textures on an OpenGL without non-power-of-two textures: Mesa is told to
// hide the extension before the first context exists, so that the upload's
// own rescale runs against a real context and its result is read back.
#include "display_fixture.h"

#include "bgra_image.h"     // testfiles::makeImage
#include "test_platform.h"  // testplatform::setEnv

#include "norvane/dis_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>  // GL_BGRA: Windows' gl.h stops at OpenGL 1.1

#include <algorithm>  // std::equal
#include <string>
#include <vector>

using namespace displaytest;
using norvane::display::Texture;
using testfiles::Bgra;
using testfiles::makeImage;

namespace {

// Before main, hence before any GL context of this process: Mesa reads the
// override once, when it makes its first context.
const bool kHideNpot =
    testplatform::setEnv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_non_power_of_two");

const char* const kWarning =
    "Warning: Manually rescaling picture since ARB_texture_non_power_of_two was not found\n";

// blue = x, green = y: each uploaded pixel names the source pixel it shows.
Bgra positionColour(int x, int y) {
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0x55, 0xff};
}

class TexturePot : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHideNpot);
        openQuietly(mDisplay);
        ASSERT_FALSE(norvane::display::isExtensionSupported("GL_ARB_texture_non_power_of_two"));
    }

    // init with its standard output captured.
    static std::string initCapturing(Texture& texture) {
        return capturedStdout([&] { texture.init(); });
    }

    TempWorkDir mDir;
    DisplayGL mDisplay{smallWindow()};
};

TEST_F(TexturePot, OtherSidesAreRoundedUpWithOneWarning) {
    struct Case {
        int width, height;
        bool mipmap;
        int uploadedWidth, uploadedHeight;  // 0: GLU picks the size
        bool warned;
    };
    const Case cases[] = {
        {256, 128, false, 256, 128, false}, {300, 200, false, 512, 256, true},
        {1, 3, false, 1, 4, true},          {129, 64, false, 256, 64, true},
        {300, 200, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 (c.mipmap ? " mipmapped" : "");
        Texture texture(nullptr);
        texture.setImage(makeImage("t", c.width, c.height, positionColour), c.mipmap);
        EXPECT_EQ(initCapturing(texture), c.warned ? kWarning : "") << what;
        EXPECT_EQ(texture.mWidth, c.width) << what;
        EXPECT_EQ(texture.mHeight, c.height) << what;
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << what;
        if (c.uploadedWidth == 0) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, texture.mTexture);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, c.uploadedWidth) << what;
        EXPECT_EQ(h, c.uploadedHeight) << what;
        // Nearest neighbour in 18-bit fixed point: the source pixel of
        // uploaded pixel (x, y) is (x * width / uploaded width, likewise y),
        // exactly, since the uploaded sides are powers of two.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Bgra expected = positionColour(x * c.width / w, y * c.height / h);
                const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                wrong += !std::equal(expected.begin(), expected.end(), p);
            }
        }
        EXPECT_EQ(wrong, 0) << what;
    }
}

}  // namespace
