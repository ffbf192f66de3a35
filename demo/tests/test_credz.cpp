// Credz: the lines revealed by their triggers, and the font loaded once on
// the first update, against a real GL context.
#include "credz.h"
#include "font_effect_fixture.h"
#include "exception_message.h"  // testfiles::messageOf

#include <norvane/exception.h>

#include <GL/gl.h>

#include <algorithm>
#include <utility>

namespace {

using vexmoor_test::FontEffectGL;

// What each line shows now.
std::string shown(const Credz& credz, int line) {
    const Credz::Line& l = credz.lines()[line];
    return l.text.substr(0, l.shown);
}

class CredzGL : public FontEffectGL {
protected:
    CredzGL() { mCredz.mDisplay = mDisplay.get(); }

    void update() {
        inFrame([&] { mCredz.update(0.0f, 0.0f, 0.0f); });
    }
    void fire(const std::string& name, int times) {
        for (int i = 0; i < times; ++i) {
            mCredz.trigger(0.0f, name, "");
        }
    }
    // The polygons one update emits.
    size_t polygonsDrawn() {
        size_t count = 0;
        inFrame([&] {
            count = fontsheet::feedbackPolygons([&] { mCredz.update(0.0f, 0.0f, 0.0f); }).size();
        });
        return count;
    }

    Common mCommon;
    Credz mCredz{&mCommon};
};

TEST_F(CredzGL, TriggersRevealTheirLinesOneCharacterAtATime) {
    writeFont();
    // Before the first update the texts are empty: a trigger reveals nothing.
    fire("0", 3);
    EXPECT_EQ(mCredz.lines()[0].shown, 0);
    update();
    EXPECT_EQ(shown(mCredz, 0), "");
    const size_t lengths[] = {20, 16, 8, 11, 46};
    for (int i = 0; i < Credz::kLines; ++i) {
        EXPECT_EQ(mCredz.lines()[i].text.size(), lengths[i]) << i;
    }
    EXPECT_EQ(mCredz.lines()[1].text.find_first_not_of(' '), 7u);
    EXPECT_EQ(mCredz.lines()[3].text.find_first_not_of(' '), 7u);

    struct Step {
        const char* name;
        int times;
        int line;
        std::string expected;
    };
    const Step steps[] = {
        {"0", 25, 0, "music & graphics by:"},  // five firings too many change nothing
        {"2", 3, 2, "cod"},
        {"4", 39, 4, std::string(39, ' ')},
        {"4", 1, 4, std::string(39, ' ') + "g"},
    };
    for (const Step& s : steps) {
        fire(s.name, s.times);
        EXPECT_EQ(shown(mCredz, s.line), s.expected) << s.name << " x" << s.times;
    }
    // Names that are not exactly one of the five digits are ignored.
    for (const char* name : {"5", " 0", "00", "0 ", "", "O", "goodbye"}) {
        mCredz.trigger(0.0f, name, "0");
    }
    const int counts[] = {20, 0, 3, 0, 40};
    for (int i = 0; i < Credz::kLines; ++i) {
        EXPECT_EQ(mCredz.lines()[i].shown, counts[i]) << i;
    }
    // begin changes nothing; later updates do not reset the counts.
    mCredz.begin();
    update();
    EXPECT_EQ(mCredz.lines()[4].shown, 40);
}

TEST_F(CredzGL, DrawsTheRevealedCharactersAtTheLinesPlaces) {
    writeFont();
    update();
    fire("0", 2);
    fire("3", 8);  // seven spaces and a letter
    fontsheet::Feedback drawn;
    inFrame([&] { drawn = fontsheet::feedback([&] { mCredz.update(0.0f, 0.0f, 0.0f); }); });
    ASSERT_FALSE(drawn.polygons.empty());
    ASSERT_EQ(drawn.polygons.size() % 10, 0u);
    const size_t per = drawn.polygons.size() / 10;
    // Line 0's first glyph hangs from (-0.9, -0.4); line 3's from (-0.9, -0.7):
    // window x = 160 (x + 1), y = 120 (y + 1).
    const auto topLeft = [&](size_t glyph) {
        float x = 1e9f, y = -1e9f;
        for (size_t p = glyph * per; p < (glyph + 1) * per; ++p) {
            for (const fontsheet::FeedbackVertex& v : drawn.polygons[p]) {
                x = std::min(x, v.x);
                y = std::max(y, v.y);
            }
        }
        return std::make_pair(x, y);
    };
    EXPECT_NEAR(topLeft(0).first, 16.0f, 1e-3);
    EXPECT_NEAR(topLeft(0).second, 72.0f, 1e-3);
    EXPECT_NEAR(topLeft(2).first, 16.0f, 1e-3);
    EXPECT_NEAR(topLeft(2).second, 36.0f, 1e-3);
    // At scale 1: cells of 16 x 16 pixels, 'm' advancing by its 9.
    EXPECT_NEAR(topLeft(1).first - topLeft(0).first, 9.0f, 1e-3);
    float bottom = 1e9f;
    for (size_t p = 0; p < per; ++p) {
        for (const fontsheet::FeedbackVertex& v : drawn.polygons[p]) {
            bottom = std::min(bottom, v.y);
        }
    }
    EXPECT_NEAR(topLeft(0).second - bottom, 16.0f, 1e-3);
    for (const auto& polygon : drawn.polygons) {
        for (const fontsheet::FeedbackVertex& v : polygon) {
            EXPECT_EQ(v.color, (std::array<float, 4>{1, 1, 1, 1}));
        }
    }
    // Left behind: the model matrix is the identity, depth test off.
    bool depth = true;
    inFrame([&] {
        mCredz.update(0.0f, 0.0f, 0.0f);
        depth = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    });
    EXPECT_FALSE(depth);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mDisplay->mModel.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
}

TEST_F(CredzGL, WithoutAnAssetManagerAtTheFirstUpdateTheFontStaysEmpty) {
    writeFont();
    mDisplay->mAssetManager = nullptr;
    update();
    mDisplay->mAssetManager = &mAssets;  // too late: the load is not retried
    fire("0", 5);
    EXPECT_EQ(shown(mCredz, 0), "music");  // the lines are filled all the same
    EXPECT_EQ(polygonsDrawn(), 0u);

    // The same with the asset manager in place draws the five glyphs.
    Credz loaded(&mCommon);
    loaded.mDisplay = mDisplay.get();
    inFrame([&] { loaded.update(0.0f, 0.0f, 0.0f); });
    for (int i = 0; i < 5; ++i) {
        loaded.trigger(0.0f, "0", "");
    }
    size_t count = 0;
    inFrame([&] {
        count = fontsheet::feedbackPolygons([&] { loaded.update(0.0f, 0.0f, 0.0f); }).size();
    });
    EXPECT_GT(count, 0u);
    EXPECT_EQ(count % 5, 0u);
}

TEST_F(CredzGL, AMissingFontMakesTheUpdateThrow) {
    std::string message;
    inFrame([&] { message = testfiles::messageOf([&] { mCredz.update(0.0f, 0.0f, 0.0f); }); });
    EXPECT_EQ(message, "Display::Resource; Could not read (or decode) image 'font.png' (am msg was "
                       "'loadImage, File not found (font.png)')");
}

}  // namespace
