// Textures and resources: the power-of-two rescale on its own, the upload
// against a real context read back from the framebuffer, every message, and
// the loads by name through the display's asset manager.
#include "display_fixture.h"

#include "bgra_image.h"          // testfiles::makeImage, writePng
#include "dis_texture_scale.h"   // the rescale, tested directly
#include "exception_message.h"   // testfiles::messageOf
#include "gl_error_injection.h"  // glerror: an error at each check in turn

#include "norvane/am_assetmanager.h"
#include "norvane/dis_texture.h"
#include "norvane/exception.h"

#include <GL/gl.h>

#include <filesystem>
#include <regex>

using namespace displaytest;
using norvane::am::Image;
using norvane::display::Resource;
using norvane::display::Texture;
using testfiles::Bgra;
using testfiles::makeImage;
using testfiles::messageOf;

namespace {

// A pixel that names its own position: blue = x, green = y.
Bgra positionColour(int x, int y) {
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0x55, 0xff};
}

// ---- the rescale -----------------------------------------------------------

TEST(TextureScale, SidesRoundUpToPowersOfTwo) {
    struct Case {
        int side, next;
        bool power;
    };
    const Case cases[] = {
        {1, 1, true},      {2, 2, true},      {3, 4, false},     {64, 64, true},
        {129, 256, false}, {200, 256, false}, {300, 512, false}, {1 << 30, 1 << 30, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(norvane::display::nextPowerOfTwo(c.side), c.next) << c.side;
        EXPECT_EQ(norvane::display::isPowerOfTwo(c.side), c.power) << c.side;
    }
    EXPECT_FALSE(norvane::display::isPowerOfTwo(0));
}

// Rescales a position-coloured source and returns the source position that
// each destination pixel shows, as (x, y) pairs, row by row.
std::vector<std::pair<int, int>> sampled(int width, int height, int destWidth, int destHeight) {
    const Image source = makeImage("s", width, height, positionColour);
    const auto dest =
        norvane::display::rescaleNearest(source->getData(), width, height, destWidth, destHeight);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < destWidth * destHeight; ++i) {
        EXPECT_EQ(dest[i * 4 + 2], 0x55);
        EXPECT_EQ(dest[i * 4 + 3], 0xff);
        out.emplace_back(dest[i * 4], dest[i * 4 + 1]);
    }
    return out;
}

TEST(TextureScale, NearestNeighbourWithoutBlending) {
    // 1 x 3 -> 1 x 4: the step is 3/4, so rows 0, 0, 1, 2.
    const std::vector<std::pair<int, int>> column = {{0, 0}, {0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(sampled(1, 3, 1, 4), column);
    // 3 x 2 -> 4 x 2: columns 0, 0, 1, 2 on each row.
    const std::vector<std::pair<int, int>> rows = {{0, 0}, {0, 0}, {1, 0}, {2, 0},
                                                   {0, 1}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(sampled(3, 2, 4, 2), rows);
    // Power-of-two sides are copied unchanged.
    const auto same = sampled(4, 2, 4, 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(same[i], std::make_pair(i % 4, i / 4));
    }
}

TEST(TextureScale, WideImagesReachTheirLastColumnOnly) {
    // 300 x 200 -> 512 x 256 and 129 x 64 -> 256 x 64: every destination
    // pixel samples inside the source, the last one its last pixel (the
    // positions are stored modulo 256 by the colour).
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{300, 200}, Case{129, 64}}) {
        const int dw = norvane::display::nextPowerOfTwo(c.width);
        const int dh = norvane::display::nextPowerOfTwo(c.height);
        const auto s = sampled(c.width, c.height, dw, dh);
        EXPECT_EQ(s.front(), std::make_pair(0, 0));
        EXPECT_EQ(s.back(), std::make_pair((c.width - 1) % 256, (c.height - 1) % 256));
    }
    // 129 -> 256: step 129/256 in 18-bit fixed point; column 2 is source 1.
    const auto s = sampled(129, 1, 256, 1);
    EXPECT_EQ(s[1].first, 0);
    EXPECT_EQ(s[2].first, 1);
    EXPECT_EQ(s[254].first, 127);
}

TEST(TextureScale, EmptySourceGivesTransparentBlack) {
    const auto dest = norvane::display::rescaleNearest(nullptr, 0, 0, 1, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dest[i], 0);
    }
}

// ---- against a real context -------------------------------------------------

class TextureGL : public testing::Test {
protected:
    void SetUp() override { openQuietly(mDisplay); }

    // Draws `texture` over the whole window with nearest filtering, v = 0 at
    // the top (as the demonstration draws), and reads the window back (RGBA,
    // bottom row first).
    std::vector<unsigned char> drawFullScreen(const Texture& texture) {
        std::vector<unsigned char> pixels(200 * 100 * 4);
        RecordingListener drawer("draw", &mLog);
        drawer.frameHook = [&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture.mTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glColor4f(1, 1, 1, 1);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-1, 1);
            glTexCoord2f(1, 0);
            glVertex2f(1, 1);
            glTexCoord2f(1, 1);
            glVertex2f(1, -1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, -1);
            glEnd();
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        };
        mDisplay.addListener(&drawer);
        EXPECT_TRUE(mDisplay.update());
        drawer.frameHook = nullptr;
        return pixels;
    }

    // The texture's level-0 width and height as OpenGL holds them.
    static std::pair<int, int> uploadedSize(const Texture& texture, int level = 0) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture.mTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        return {w, h};
    }

    // init with its standard output captured.
    static std::string initCapturing(Texture& texture) {
        return capturedStdout([&] { texture.init(); });
    }

    TempWorkDir mDir;
    std::vector<Call> mLog;
    DisplayGL mDisplay{smallWindow()};
};

TEST_F(TextureGL, UploadsBgraPixelsTopRowFirst) {
    // Quarters: red top left, green top right, blue bottom left, white
    // bottom right (stored blue, green, red, alpha).
    const Image image = makeImage("quarters", 2, 2, [](int x, int y) -> Bgra {
        const Bgra colours[] = {
            {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
        return colours[y * 2 + x];
    });
    Texture texture(nullptr);  // no display: handed an image, never loading by name
    texture.setImage(image, false);
    EXPECT_EQ(image.getCount(), 2);
    EXPECT_EQ(initCapturing(texture), "");
    EXPECT_TRUE(texture.mInited);
    EXPECT_NE(texture.mTexture, 0u);
    EXPECT_EQ(image.getCount(), 1);  // the texture let go of its reference
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    const auto pixels = drawFullScreen(texture);
    auto at = [&](int x, int y) {
        const unsigned char* p = &pixels[(y * 200 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(50, 75), (std::vector<int>{255, 0, 0}));       // top left
    EXPECT_EQ(at(150, 75), (std::vector<int>{0, 255, 0}));      // top right
    EXPECT_EQ(at(50, 25), (std::vector<int>{0, 0, 255}));       // bottom left
    EXPECT_EQ(at(150, 25), (std::vector<int>{255, 255, 255}));  // bottom right
}

TEST_F(TextureGL, FilteringWrappingAndSizes) {
    // This OpenGL takes any size, so nothing is rescaled or printed; mipmaps
    // are built but the minifying filter stays linear.
    ASSERT_TRUE(norvane::display::isExtensionSupported("GL_ARB_texture_non_power_of_two"));
    struct Case {
        int width, height;
        bool mipmap;
    };
    for (const Case c : {Case{256, 128, false}, Case{300, 200, false}, Case{300, 200, true}}) {
        Texture texture(nullptr);
        texture.setImage(makeImage("t", c.width, c.height, positionColour), c.mipmap);
        EXPECT_EQ(initCapturing(texture), "") << c.width << " " << c.mipmap;
        EXPECT_EQ(texture.mWidth, c.width);
        EXPECT_EQ(texture.mHeight, c.height);
        if (!c.mipmap) {
            EXPECT_EQ(uploadedSize(texture), std::make_pair(c.width, c.height));
            EXPECT_EQ(uploadedSize(texture, 1), std::make_pair(0, 0));
        } else {
            EXPECT_GT(uploadedSize(texture, 1).first, 0);
        }
        glBindTexture(GL_TEXTURE_2D, texture.mTexture);
        GLint value[4];
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value[2]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value[3]);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(value[0], GL_LINEAR);
        EXPECT_EQ(value[1], GL_LINEAR);
        EXPECT_EQ(value[2], GL_REPEAT);
        EXPECT_EQ(value[3], GL_REPEAT);
    }
}

TEST_F(TextureGL, MipmapsScaleThePictureItself) {
    // A 3 x 3 mipmapped picture of one colour stays that colour once GLU has
    // scaled it to 4 x 4.
    Texture texture(nullptr);
    texture.setImage(makeImage("m", 3, 3, [](int, int) { return Bgra{0, 0, 255, 255}; }), true);
    texture.init();
    EXPECT_EQ(uploadedSize(texture), std::make_pair(4, 4));
    const auto pixels = drawFullScreen(texture);
    EXPECT_EQ(pixels[(50 * 200 + 100) * 4], 255);
    EXPECT_EQ(pixels[(50 * 200 + 100) * 4 + 2], 0);
}

// One GL error report as checkGLError prints it, any line.
std::regex report(const std::string& text, const std::string& error) {
    const std::string quoted = std::regex_replace(text, std::regex(R"([()\[\]&*,.])"), R"(\$&)");
    return std::regex("Display: GL-error at \\[[0-9]+\\] dis_texture.cpp\nLine: " + quoted +
                      "\nError: '" + error + "'\n");
}

TEST_F(TextureGL, ChecksReportWithTheCallsText) {
    // An error left pending before the upload is found by the first check.
    Texture pending(nullptr);
    pending.setImage(makeImage("p", 1, 1, positionColour), false);
    glEnable(0x1234);  // GL_INVALID_ENUM
    const std::string first = initCapturing(pending);
    EXPECT_TRUE(
        std::regex_match(first, report("glGenTextures( 1, &mTexture );", "GL_INVALID_ENUM")))
        << first;
    EXPECT_TRUE(pending.mInited);

    // A side beyond what OpenGL takes fails the upload itself; the texture
    // still counts as uploaded.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    Texture huge(nullptr);
    huge.setImage(makeImage("h", maxSize + 1, 1, positionColour), false);
    const std::string second = initCapturing(huge);
    EXPECT_TRUE(std::regex_match(
        second, report("glTexImage2D(target, 0, GL_RGBA, loadWidth, loadHeight, 0, "
                       "GL_BGRA,GL_UNSIGNED_BYTE, data)",
                       "GL_INVALID_VALUE")))
        << second;
    EXPECT_TRUE(huge.mInited);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Every check of either path, each finding an error in turn.
    const std::string upload[] = {"glTexImage2D(target, 0, GL_RGBA, loadWidth, loadHeight, 0, "
                                  "GL_BGRA,GL_UNSIGNED_BYTE, data)",
                                  "gluBuild2DMipmaps(target, GL_RGBA, loadWidth, loadHeight, "
                                  "GL_BGRA, GL_UNSIGNED_BYTE, data)"};
    for (const bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap ? "mipmapped" : "plain");
        const auto reports = glerror::reportOfEachCheck([&] {
            Texture texture(nullptr);
            texture.setImage(makeImage("c", 3, 2, positionColour), mipmap);
            texture.init();
        });
        glerror::expectReports(reports, "dis_texture.cpp",
                               {"glGenTextures( 1, &mTexture );",
                                "glBindTexture( target, mTexture );", upload[mipmap],
                                "glBindTexture(target, 0)"});
    }
}

TEST_F(TextureGL, EveryStateMessage) {
    const Image image = makeImage("i", 2, 2, positionColour);
    Texture empty(nullptr);
    EXPECT_EQ(messageOf([&] { empty.init(); }), "No texture loaded!");
    empty.setImage(Image(), false);  // an empty handle holds nothing
    EXPECT_EQ(messageOf([&] { empty.init(); }), "No texture loaded!");

    Texture texture(nullptr);
    texture.setImage(image, false);
    EXPECT_EQ(messageOf([&] { texture.setImage(image, false); }), "Texture already loaded!");
    EXPECT_EQ(messageOf([&] { texture.load("x.png", false); }),
              "Texture; File already loaded, when loading 'x.png'");
    texture.init();
    // Windows has no test of its own here: the image is gone after the upload.
#if defined(_WIN32)
    EXPECT_EQ(messageOf([&] { texture.init(); }), "No texture loaded!");
#else
    EXPECT_EQ(messageOf([&] { texture.init(); }), "Texture already inited");
#endif
    EXPECT_EQ(messageOf([&] { texture.setImage(image, false); }), "Texture already loaded!");
    // Without a display no name can be loaded, uploaded or not.
    EXPECT_EQ(messageOf([&] { texture.load("x.png", false); }),
              "Display::Resource; This resource can not load files (when loading image "
              "'x.png')");
    EXPECT_EQ(image.getCount(), 1);
}

TEST_F(TextureGL, LoadsByNameThroughTheDisplaysAssetManager) {
    std::filesystem::create_directory("data");
    testfiles::writePng("data/pic.png", makeImage("pic.png", 3, 2, positionColour));
    Texture texture(&mDisplay);
    EXPECT_EQ(messageOf([&] { texture.load("pic.png", false); }),
              "Display::Resource; This resource can not load files (when loading image "
              "'pic.png')");
    norvane::am::AssetManager assets;
    assets.addArchive("./data");
    mDisplay.mAssetManager = &assets;

    EXPECT_EQ(messageOf([&] { texture.load("missing.png", false); }),
              "Display::Resource; Could not read (or decode) image 'missing.png' (am msg was "
              "'loadImage, File not found (missing.png)')");
    texture.load("pic.png", false);
    EXPECT_EQ(messageOf([&] { texture.load("pic.png", false); }),
              "Texture; File already loaded, when loading 'pic.png'");
    texture.init();
    EXPECT_EQ(texture.mWidth, 3);
    EXPECT_EQ(texture.mHeight, 2);
    EXPECT_EQ(uploadedSize(texture), std::make_pair(3, 2));
    // Uploaded: the image loads, then the hand-over is refused.
    EXPECT_EQ(messageOf([&] { texture.load("pic.png", false); }),
              "Texture; Already loaded, when loading 'pic.png'");
    EXPECT_EQ(messageOf([&] { texture.load("missing.png", false); }),
              "Display::Resource; Could not read (or decode) image 'missing.png' (am msg was "
              "'loadImage, File not found (missing.png)')");
    mDisplay.mAssetManager = nullptr;
}

// ---- resources ---------------------------------------------------------------

// A directory archive with a text file and a file that is no PNG.
class ResourceLoads : public testing::Test {
protected:
    ResourceLoads() {
        std::filesystem::create_directory("data");
        mDir.write("data/notes.txt", "abc");
        mDir.write("data/broken.png", "not a png at all");
        mAssets.addArchive("./data");
    }

    testfiles::TempDir mDir{"norvane-resource"};
    testfiles::WorkingDir mCwd{mDir.path()};
    norvane::am::AssetManager mAssets;
    DisplayGL mDisplay{smallWindow()};  // never opened: only its asset manager is used
};

TEST_F(ResourceLoads, NeedADisplayWithAnAssetManager) {
    Resource alone(nullptr);
    Resource onDisplay(&mDisplay);
    EXPECT_FALSE(alone.canLoadFiles());
    EXPECT_FALSE(onDisplay.canLoadFiles());
    EXPECT_EQ(messageOf([&] { onDisplay.loadFile("notes.txt"); }),
              "Display::Resource; This resource can not load files (when loading 'notes.txt')");
    EXPECT_EQ(messageOf([&] { alone.loadImage("a.png"); }),
              "Display::Resource; This resource can not load files (when loading image "
              "'a.png')");
    mDisplay.mAssetManager = &mAssets;
    EXPECT_TRUE(onDisplay.canLoadFiles());
    EXPECT_FALSE(alone.canLoadFiles());
    mDisplay.mAssetManager = nullptr;
}

TEST_F(ResourceLoads, FilesAndImagesWithTheAssetManagersMessageInside) {
    mDisplay.mAssetManager = &mAssets;
    Resource resource(&mDisplay);
    const auto notes = resource.loadFile("notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(std::string(notes->mData, notes->mSize), "abc");
    EXPECT_EQ(messageOf([&] { resource.loadFile("gone.txt"); }),
              "Display::Resource; File 'gone.txt' could not be read");
    EXPECT_EQ(messageOf([&] { resource.loadImage("broken.png"); }),
              "Display::Resource; Could not read (or decode) image 'broken.png' (am msg was "
              "'[loadPNG] Not a png-file! Header is wrong!')");
    // A decoded image comes through the cache: two loads share one image.
    testfiles::writePng("data/ok.png", makeImage("ok.png", 2, 1, positionColour));
    const Image first = resource.loadImage("ok.png");
    const Image second = resource.loadImage("ok.png");
    EXPECT_EQ(&*first, &*second);
    EXPECT_EQ(first->getWidth(), 2);
    mDisplay.mAssetManager = nullptr;
}

}  // namespace
