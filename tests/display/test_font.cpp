// Bitmap fonts: the ink measurement on its own, and loading and drawing
// against a real GL context (quads captured in feedback mode, pixels read
// back from the framebuffer).
#include "norvane/dis_font.h"

#include "dis_font_measure.h"  // glyphAdvance, the measurement under test
#include "display_fixture.h"
#include "exception_message.h"  // testfiles::messageOf
#include "font_sheet.h"
#include "gl_error_injection.h"  // glerror: an error at each check in turn
#include "norvane/am_assetmanager.h"
#include "norvane/exception.h"

#include <filesystem>

using namespace displaytest;
using fontsheet::feedbackPolygons;
using fontsheet::FeedbackVertex;
using fontsheet::Sheet;
using norvane::display::Color;
using norvane::display::Font;
using norvane::mathbase::Matrix4f;

namespace {

// ---- measurement -----------------------------------------------------------

// A pixel is ink when the lowest bit of its blue byte is set; on Windows, of
// its alpha byte.
#if defined(_WIN32)
constexpr int kInk = 3, kNotInk = 0;
#else
constexpr int kInk = 0, kNotInk = 3;
#endif

TEST(GlyphAdvance, FollowsTheRightmostInkOfTheInkByte) {
    struct Case {
        const char* what;
        int x, y;  // the one marked pixel, local to cell (1, 2); -1: none
        int byte;  // which byte of it is set
        unsigned char value;
        int advance;
    };
    const Case cases[] = {
        {"ink in column 9", 9, 4, kInk, 1, 11},
        {"ink in the last column", 15, 0, kInk, 255, 17},
        {"ink in column 1", 1, 15, kInk, 1, 3},
        {"ink in the first column only", 0, 7, kInk, 1, 12},
        {"no ink", -1, 0, kInk, 0, 12},
        {"the ink byte without its lowest bit", 9, 4, kInk, 254, 12},
        {"green's lowest bit is no ink", 9, 4, 1, 1, 12},
        {"red's lowest bit is no ink", 9, 4, 2, 1, 12},
        {"the other end's lowest bit is no ink", 9, 4, kNotInk, 1, 12},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        if (c.x >= 0) {
            sheet.at(16 + c.x, 32 + c.y)[c.byte] = c.value;
        }
        EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 256, 1, 2, 16, 16), c.advance)
            << c.what;
    }
}

TEST(GlyphAdvance, RightmostColumnWinsOverRowsAndNeighbours) {
    Sheet sheet;
    sheet.ink(16 + 3, 0);    // cell (1, 0), top row
    sheet.ink(16 + 6, 15);   // cell (1, 0), bottom row: further right
    sheet.ink(32 + 0, 5);    // cell (2, 0), must not count for cell (1, 0)
    sheet.ink(16 + 12, 16);  // cell (1, 1), the row below
    EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 256, 1, 0, 16, 16), 8);
}

TEST(GlyphAdvance, EmptyCellsAndSheetsNotAMultipleOf16) {
    Sheet sheet(264, 256);
    // Ink only beyond the 16 whole cells (columns 256 .. 263) is never seen.
    sheet.ink(260, 3);
    EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 264, 15, 0, 16, 16), 12);
    // Rows are 264 pixels apart: glyph 31's column 9 is at x = 249, y = 16.
    sheet.ink(249, 16);
    EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 264, 15, 1, 16, 16), 11);
    // Sheets narrower or lower than 16 pixels have empty cells.
    EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 264, 3, 3, 0, 16), 12);
    EXPECT_EQ(norvane::display::glyphAdvance(sheet.bgra.data(), 264, 3, 3, 16, 0), 12);
}

// ---- loading and drawing ---------------------------------------------------

// 'A' inked in columns 0..9 (advance 11), glyph 200 in columns 0..4 (advance
// 6); 'H' (200 - 128) stays empty (advance 12).
Sheet testSheet() {
    Sheet sheet;
    sheet.inkGlyph('A', 9);
    sheet.inkGlyph(200, 4);
    return sheet;
}

// An 800 x 600 window whose asset manager reads ./data, holding font.png.
class FontGL : public testing::Test {
protected:
    FontGL() {
        std::filesystem::create_directory("data");
        fontsheet::writePng(testSheet(), "data/font.png");
        mAssets.addArchive("data");
        WindowMode mode = smallWindow();
        mode.width = 800;
        mode.height = 600;
        mDisplay = std::make_unique<DisplayGL>(mode);
        mDisplay->mAssetManager = &mAssets;
        mDisplay->addListener(&mListener);
        openQuietly(*mDisplay);
    }

    // Runs `body` inside one frame with identity matrices (normalised device
    // coordinates: window x = 400 (x + 1), y = 300 (y + 1)).
    void inFrame(const std::function<void()>& body) {
        mListener.frameHook = [&] {
            Matrix4f identity;
            identity.setIdentity();
            mDisplay->setProjectionMatrix(identity);
            mDisplay->setViewMatrix(identity);
            body();
        };
        ASSERT_TRUE(mDisplay->update());
        mListener.frameHook = nullptr;
    }

    // Loads font.png into `font` inside a frame; returns what it printed.
    std::string load(Font& font, bool mipmap = false) {
        std::string printed;
        inFrame([&] {
            testing::internal::CaptureStdout();
            font.load("font.png", mipmap);
            printed = testing::internal::GetCapturedStdout();
        });
        return printed;
    }

    std::vector<std::vector<FeedbackVertex>> quadsOf(Font& font, const std::string& text,
                                                     float scale = 1.0f) {
        std::vector<std::vector<FeedbackVertex>> polygons;
        inFrame([&] {
            polygons = feedbackPolygons([&] { font.draw(text, scale, Color{1, 0.5f, 0.25f, 1}); });
        });
        return polygons;
    }

    TempWorkDir mDir;
    norvane::am::AssetManager mAssets;
    std::vector<Call> mLog;
    RecordingListener mListener{"font", &mLog};
    std::unique_ptr<DisplayGL> mDisplay;
};

// The window-space box that a glyph's polygons cover.
struct Box {
    float left, right, bottom, top;
    float sLeft, sRight, tTop, tBottom;  // texture coordinates at the edges
};

// Groups the fed-back polygons into one box per glyph (GL may split each quad
// into triangles, so polygons are grouped by count).
std::vector<Box> boxes(const std::vector<std::vector<FeedbackVertex>>& polygons, size_t glyphs) {
    std::vector<Box> out;
    if (glyphs == 0 || polygons.size() % glyphs != 0) {
        ADD_FAILURE() << polygons.size() << " polygons for " << glyphs << " glyphs";
        return out;
    }
    const size_t per = polygons.size() / glyphs;
    for (size_t g = 0; g < glyphs; ++g) {
        Box b{1e9f, -1e9f, 1e9f, -1e9f, 0, 0, 0, 0};
        for (size_t p = g * per; p < (g + 1) * per; ++p) {
            for (const FeedbackVertex& v : polygons[p]) {
                if (v.x < b.left) {
                    b.left = v.x;
                    b.sLeft = v.s;
                }
                if (v.x > b.right) {
                    b.right = v.x;
                    b.sRight = v.s;
                }
                if (v.y < b.bottom) {
                    b.bottom = v.y;
                    b.tBottom = v.t;
                }
                if (v.y > b.top) {
                    b.top = v.y;
                    b.tTop = v.t;
                }
            }
        }
        out.push_back(b);
    }
    return out;
}

TEST_F(FontGL, LoadsWithoutAGlErrorWithAndWithoutMipmaps) {
    // The bound texture's width at mipmap level 1: 0 when no levels were built.
    const auto levelOneWidth = [&] {
        GLint width = -1;
        inFrame([&] { glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width); });
        return width;
    };
    Font plain(mDisplay.get());
    EXPECT_EQ(load(plain, false), "");
    EXPECT_EQ(levelOneWidth(), 0);
    Font mipmapped(mDisplay.get());
    EXPECT_EQ(load(mipmapped, true), "");
    EXPECT_EQ(levelOneWidth(), 128);
    GLint bound = 0;
    inFrame([&] { glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound); });
    EXPECT_NE(bound, 0);  // the last font's texture stays bound
}

TEST_F(FontGL, EachCheckReportsWithItsCallsText) {
    const std::string upload[] = {
        "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, "
        "image->getData() );",
        "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, "
        "image->getData() );"};
    for (const bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap ? "mipmapped" : "plain");
        std::vector<std::string> reports;
        inFrame([&] {
            reports = glerror::reportOfEachCheck([&] {
                Font font(mDisplay.get());
                font.load("font.png", mipmap);
            });
        });
        glerror::expectReports(reports, "dis_font.cpp",
                               {"glGenTextures( 1, &mTexture );",
                                "glBindTexture( GL_TEXTURE_2D, mTexture );", upload[mipmap],
                                "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);",
                                "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);",
                                "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);",
                                "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)"});
    }
    Font font(mDisplay.get());
    load(font);
    std::vector<std::string> reports;
    inFrame([&] {
        reports = glerror::reportOfEachCheck([&] { font.draw("AH", 1.0f, Color{1, 1, 1, 1}); });
    });
    glerror::expectReports(reports, "dis_font.cpp", {"glBindTexture(GL_TEXTURE_2D, mTexture);"});
}

TEST_F(FontGL, QuadsAreWholeCellsAdvancedByTheInk) {
    Font font(mDisplay.get());
    load(font);
    // Cells are 16 x 16 pixels; 'A' advances by 11 pixels (0.0275 units).
    const std::vector<Box> b = boxes(quadsOf(font, "AAH"), 3);
    ASSERT_EQ(b.size(), 3u);
    const float lefts[] = {400.0f, 411.0f, 422.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b[i].left, lefts[i], 1e-3) << i;
        EXPECT_NEAR(b[i].right - b[i].left, 16.0f, 1e-3) << i;
        EXPECT_NEAR(b[i].top, 300.0f, 1e-3) << i;  // hanging below y = 0
        EXPECT_NEAR(b[i].bottom, 284.0f, 1e-3) << i;
    }
    // 'A' = 65: cell column 1, row 4; the sheet's top is t = 0.
    EXPECT_FLOAT_EQ(b[0].sLeft, 0.0625f);
    EXPECT_FLOAT_EQ(b[0].sRight, 0.125f);
    EXPECT_FLOAT_EQ(b[0].tTop, 0.25f);
    EXPECT_FLOAT_EQ(b[0].tBottom, 0.3125f);

    // Scale multiplies size and advance: 'A' at 2 advances 22 pixels.
    const std::vector<Box> big = boxes(quadsOf(font, "AA", 2.0f), 2);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_NEAR(big[1].left - big[0].left, 22.0f, 1e-3);
    EXPECT_NEAR(big[0].top - big[0].bottom, 32.0f, 1e-3);
}

TEST_F(FontGL, BytesFrom128DrawTheLowerHalf) {
    Font font(mDisplay.get());
    load(font);
    const std::string text = {static_cast<char>(200), 'H', 'A'};
    const std::vector<Box> b = boxes(quadsOf(font, text), 3);
    ASSERT_EQ(b.size(), 3u);
    // 200: cell column 8, row 12, its own advance of 6; 'H' (72) is row 4.
    EXPECT_FLOAT_EQ(b[0].sLeft, 0.5f);
    EXPECT_FLOAT_EQ(b[0].tTop, 0.75f);
    EXPECT_FLOAT_EQ(b[1].tTop, 0.25f);
    EXPECT_NEAR(b[1].left - b[0].left, 6.0f, 1e-3);
    EXPECT_NEAR(b[2].left - b[1].left, 12.0f, 1e-3);
}

TEST_F(FontGL, EveryVertexCarriesTheColour) {
    Font font(mDisplay.get());
    load(font);
    const auto polygons = quadsOf(font, "AH");
    ASSERT_FALSE(polygons.empty());
    for (const auto& polygon : polygons) {
        for (const FeedbackVertex& v : polygon) {
            EXPECT_NEAR(v.color[0], 1.0f, 1e-3);
            EXPECT_NEAR(v.color[1], 0.5f, 1e-3);
            EXPECT_NEAR(v.color[2], 0.25f, 1e-3);
            EXPECT_NEAR(v.color[3], 1.0f, 1e-3);
        }
    }
}

TEST_F(FontGL, GlyphPixelsAreBlendedOntoTheBackground) {
    Font font(mDisplay.get());
    load(font);
    std::array<float, 3> ink{}, clear{}, half{};
    inFrame([&] {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // 'A' at (400, 284)-(416, 300) opaque red; a second one half
        // transparent 100 pixels to the right.
        font.draw("A", 1.0f, Color{1.0f, 0.0f, 0.0f, 1.0f});
        Matrix4f right;
        right.setTranslation(norvane::mathbase::Vector3{0.25f, 0.0f, 0.0f});
        mDisplay->setModelMatrix(right);
        font.draw("A", 1.0f, Color{1.0f, 0.0f, 0.0f, 0.5f});
        glReadBuffer(GL_BACK);
        glReadPixels(404, 292, 1, 1, GL_RGB, GL_FLOAT, ink.data());
        glReadPixels(413, 292, 1, 1, GL_RGB, GL_FLOAT, clear.data());
        glReadPixels(504, 292, 1, 1, GL_RGB, GL_FLOAT, half.data());
    });
    const std::array<float, 3> red{1, 0, 0}, blue{0, 0, 1}, mixed{0.5f, 0, 0.5f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(ink[c], red[c], 0.02f) << c;     // the glyph's ink
        EXPECT_NEAR(clear[c], blue[c], 0.02f) << c;  // its transparent rest
        EXPECT_NEAR(half[c], mixed[c], 0.02f) << c;  // half the colour's alpha
    }
}

TEST_F(FontGL, EmptyTextLeavesBlendingAndTexturingOff) {
    Font font(mDisplay.get());
    load(font);
    bool blend = true, texture = true;
    size_t polygons = 1;
    inFrame([&] {
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        polygons = feedbackPolygons([&] { font.draw("", 1.0f, Color{1, 1, 1, 1}); }).size();
        blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        texture = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    });
    EXPECT_EQ(polygons, 0u);
    EXPECT_FALSE(blend);
    EXPECT_FALSE(texture);
}

TEST_F(FontGL, WithoutAnAssetManagerLoadsNothingUntilOneIsThere) {
    Font font(mDisplay.get());
    mDisplay->mAssetManager = nullptr;
    EXPECT_EQ(load(font), "");
    EXPECT_TRUE(quadsOf(font, "AAA").empty());  // an unloaded font draws nothing

    Font noDisplay(nullptr);
    load(noDisplay);
    EXPECT_TRUE(quadsOf(noDisplay, "A").empty());

    mDisplay->mAssetManager = &mAssets;
    load(font);
    EXPECT_EQ(quadsOf(font, "AAA").size() % 3, 0u);
    EXPECT_FALSE(quadsOf(font, "AAA").empty());
}

TEST_F(FontGL, AMissingSheetThrowsAndLeavesTheFontUnloaded) {
    Font font(mDisplay.get());
    std::string message;
    inFrame([&] { message = testfiles::messageOf([&] { font.load("nofont.png", false); }); });
    EXPECT_EQ(message,
              "Display::Resource; Could not read (or decode) image 'nofont.png' (am msg was "
              "'loadImage, File not found (nofont.png)')");
    EXPECT_TRUE(quadsOf(font, "A").empty());
}

TEST_F(FontGL, ASheetNotAMultipleOf16KeepsWholeCells) {
    // A 264-wide sheet still has 16-pixel cells; ink beyond them is ignored.
    Sheet wide(264, 256);
    wide.inkGlyph('A', 9);
    for (int y = 0; y < 256; ++y) {
        wide.ink(262, y);
    }
    fontsheet::writePng(wide, "data/wide.png");
    Font font(mDisplay.get());
    inFrame([&] { font.load("wide.png", false); });
    const std::string text = {'A', 15, 31, 'A'};
    const std::vector<Box> b = boxes(quadsOf(font, text), 4);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NEAR(b[1].left - b[0].left, 11.0f, 1e-3);
    EXPECT_NEAR(b[2].left - b[1].left, 12.0f, 1e-3);  // glyphs 15 and 31: no ink seen
    EXPECT_NEAR(b[3].left - b[2].left, 12.0f, 1e-3);
    EXPECT_NEAR(b[0].right - b[0].left, 16.0f, 1e-3);
}

}  // namespace
