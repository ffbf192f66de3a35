// The generated assets and the shipped timeline: the font sheet keeps the ink
// rule the font loader measures glyphs by, the timeline loads completely with
// every effect, and the music lasts as long as the timeline.
#include <gtest/gtest.h>

#include <norvane/am_assetmanager.h>  // AssetManager: the sheet decoded as the font sees it
#include <norvane/scr_loader.h>       // ScriptLoader: the timeline as the program loads it

#include <fmod_layer.h>  // the music's length, through the layer the program plays it with

#include <algorithm>   // std::min, std::max: a glyph's ink columns
#include <functional>  // std::function: the walk over nested effects
#include <map>         // the names each effect knows
#include <set>         // the effect names used
#include <string>      // names and paths
#include <vector>      // the effect lists walked

namespace {

using norvane::script::Effect;
using norvane::script::Script;

const std::string kAssets = MIRELON_ASSET_DIR;
const std::string kTimeline = std::string(MIRELON_CONTENT_DIR) + "/timeline.xml";

// Pixels are BGRA, rows top to bottom: the blue byte comes first.
struct Sheet {
    const unsigned char* data;
    int width;
    const unsigned char* at(int x, int y) const { return data + (y * width + x) * 4; }
};

TEST(Assets, FontSheetFollowsTheInkRule) {
    norvane::am::AssetManager assets;
    assets.addArchive(kAssets);
    norvane::am::Image image = assets.loadImage("font.png");
    ASSERT_EQ(image->getWidth() % 16, 0);
    ASSERT_EQ(image->getHeight() % 16, 0);
    const Sheet sheet{image->getData(), image->getWidth()};
    const int cellW = image->getWidth() / 16, cellH = image->getHeight() / 16;

    // Ink (blue odd, and alpha odd for the Windows build's rule) exactly where
    // there is coverage: blue is 255 or 0, and a transparent pixel is 0,0,0,0,
    // so filtering never bleeds colour. Both builds measure the same glyphs.
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const unsigned char* p = sheet.at(x, y);
            const bool covered = p[3] != 0;
            ASSERT_EQ(p[0], covered ? 255 : 0) << "pixel " << x << "," << y;
            ASSERT_EQ(p[3] & 1, covered ? 1 : 0) << "pixel " << x << "," << y;
            if (!covered) {
                ASSERT_TRUE(p[1] == 0 && p[2] == 0) << "pixel " << x << "," << y;
            }
        }
    }

    for (int g = 32; g < 127; ++g) {
        SCOPED_TRACE("glyph " + std::to_string(g));
        int left = cellW, right = -1;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                if (sheet.at(g % 16 * cellW + x, g / 16 * cellH + y)[0] & 1) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        if (g == ' ') {
            EXPECT_EQ(right, -1);  // the space has no ink: it advances by 12
            continue;
        }
        EXPECT_GE(right, 0);
        EXPECT_LE(left, 1);           // set from the cell's left edge
        EXPECT_LE(right + 2, cellW);  // the advance stays within the cell
    }
}

// The logo is drawn as one quad: anything it paints at its border (the
// letters, their outline, their shadow) would end in a hard cut there.
TEST(Assets, LogoIsClearAtItsBorder) {
    norvane::am::AssetManager assets;
    assets.addArchive(kAssets);
    norvane::am::Image image = assets.loadImage("norvane.png");
    const Sheet logo{image->getData(), image->getWidth()};
    const int w = image->getWidth(), h = image->getHeight();
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(logo.at(x, 0)[3], 0) << "top, x " << x;
        EXPECT_EQ(logo.at(x, h - 1)[3], 0) << "bottom, x " << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(logo.at(0, y)[3], 0) << "left, y " << y;
        EXPECT_EQ(logo.at(w - 1, y)[3], 0) << "right, y " << y;
    }
}

// Every effect in the tree, nested ones included.
void walk(const std::vector<Effect>& effects, const std::function<void(const Effect&)>& visit) {
    for (const Effect& e : effects) {
        visit(e);
        walk(e.mChildren, visit);
    }
}

TEST(Assets, TimelineLoadsWholeWithEverySixEffects) {
    Script script;
    ASSERT_TRUE(norvane::script::ScriptLoader().loadFromFile(kTimeline.c_str(), &script));
    ASSERT_FALSE(script.mEffects.empty());

    // "clear" comes first and spans the whole run: it clears every frame and
    // hands the fonts their asset manager before any other effect draws.
    const Effect& clear = script.mEffects.front();
    EXPECT_EQ(clear.mName, "clear");
    EXPECT_EQ(clear.mStart, 0.0f);
    EXPECT_EQ(clear.mEnd, script.mLength);

    // The trigger and spline names each effect acts on; any other name would
    // be ignored without a word. "city" takes every trigger name.
    struct Known {
        std::set<std::string> triggers, splines;
    };
    const std::map<std::string, Known> known = {
        {"clear", {{}, {}}},
        {"city", {{}, {"color", "height"}}},
        {"particles", {{}, {"speed", "laser", "alpha"}}},
        {"overlay", {{"show logo", "hide logo"}, {"darken", "logo"}}},
        {"credz", {{"0", "1", "2", "3", "4"}, {}}},
        {"grow", {{}, {"alpha", "camera1", "camera2", "camera3"}}},
    };
    const std::set<std::string> types = {"square", "linear", "bezier", "smooth"};

    std::set<std::string> names;
    walk(script.mEffects, [&](const Effect& e) {
        names.insert(e.mName);
        EXPECT_TRUE(e.mEnabled) << e.mName;
        EXPECT_LT(e.mStart, e.mEnd) << e.mName;  // else it would never be active
        const auto effect = known.find(e.mName);
        ASSERT_NE(effect, known.end()) << e.mName;
        for (const auto& t : e.mTriggers) {
            if (e.mName != "city") {
                EXPECT_EQ(effect->second.triggers.count(t.mName), 1u) << e.mName << ": " << t.mName;
            }
            EXPECT_GE(t.mRepeat, 1) << e.mName << ": " << t.mName;  // else it never fires
            // The last repetition comes due while the entry is still active.
            EXPECT_LT(t.mStart + float(t.mRepeat - 1) * t.mDelay, e.mEnd - e.mStart)
                << e.mName << ": " << t.mName;
        }
        for (const auto& s : e.mSplines) {
            EXPECT_EQ(effect->second.splines.count(s.mName), 1u) << e.mName << ": " << s.mName;
            EXPECT_EQ(types.count(s.mType), 1u) << e.mName << ": " << s.mType;
            for (size_t k = 1; k < s.mKeys.size(); ++k) {
                EXPECT_LE(s.mKeys[k - 1].mTime, s.mKeys[k].mTime) << e.mName << ": " << s.mName;
            }
        }
        if (e.mName == "credz") {
            // Each line's trigger fires at least once per character.
            const unsigned lengths[] = {20, 16, 8, 11, 46};
            for (const auto& t : e.mTriggers) {
                ASSERT_EQ(t.mName.size(), 1u);
                const int line = t.mName[0] - '0';
                ASSERT_TRUE(line >= 0 && line < 5) << t.mName;
                EXPECT_GE(unsigned(t.mRepeat), lengths[line]) << t.mName;
                EXPECT_GT(t.mStart, 0.0f) << t.mName;  // not before the texts exist
            }
        }
    });
    EXPECT_EQ(names,
              (std::set<std::string>{"clear", "city", "particles", "overlay", "credz", "grow"}));
}

TEST(Assets, MusicLastsAsLongAsTheTimeline) {
    Script script;
    ASSERT_TRUE(norvane::script::ScriptLoader().loadFromFile(kTimeline.c_str(), &script));

    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD::Sound* sound = nullptr;
    const std::string music = kAssets + "/music.ogg";
    EXPECT_EQ(system->createSound(music.c_str(), FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESTREAM,
                                  nullptr, &sound),
              FMOD_OK);
    unsigned int ms = 0;
    if (sound != nullptr) {
        EXPECT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    }
    system->release();
    // The program ends with the music: the timeline must not outlast it.
    EXPECT_GE(ms / 1000.0f, script.mLength);
    EXPECT_LE(ms / 1000.0f, script.mLength + 5.0f);
}

}  // namespace
