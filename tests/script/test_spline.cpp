/*
 * Checks Spline::getValue for each curve type, which type text selects which curve, the tangents
 * prepare() stores, the time and value transforms, and evaluation with one key, no keys or no
 * prepare. makeSpline sets the type and keys first and calls prepare last.
 */
#include <gtest/gtest.h>

#include <string>  // std::string: curve types
#include <vector>  // std::vector: key and sample tables

#include "norvane/scr_spline.h"  // Spline under test

using norvane::script::Spline;

namespace {

Spline makeSpline(const std::string& type, std::vector<Spline::Key> keys) {
    Spline s;
    s.mType = type;
    s.mKeys = std::move(keys);
    s.prepare();
    return s;
}

struct Sample {
    float u;
    float value;
};

// Times outside the keys clamp to the first or last value. Square keeps the earlier key's value up
// to and including the next key's time, so u = 1 still gives 1. Bezier does not pass through
// interior keys: with keys 0, 10, 0 it gives 5 at u = 1 yet 9.999 just after.
TEST(Spline, CurvesGiveTheirTableOfValues) {
    const std::vector<Spline::Key> steps = {{0, 1}, {1, 2}, {2, 3}};
    const std::vector<Spline::Key> wave = {{0, 0}, {1, 10}, {2, 0}, {3, 6}};
    const struct {
        std::string type;
        std::vector<Spline::Key> keys;
        std::vector<Sample> samples;
    } cases[] = {
        {"square", steps, {{-1, 1}, {0, 1}, {0.5f, 1}, {1, 1}, {1.5f, 2}, {2, 2}, {9, 3}}},
        {"linear", steps, {{-1, 1}, {0.5f, 1.5f}, {1, 2}, {1.5f, 2.5f}, {2, 3}, {9, 3}}},
        {"bezier", wave, {{0.5f, 3.75f}, {1, 5}, {1.5f, 3.75f}, {2, 0}, {2.5f, 3}, {3, 6}}},
        {"bezier", {{0, 0}, {1, 10}, {2, 0}}, {{1, 5}, {1.0001f, 9.999f}, {1.5f, 5}}},
        {"bezier", {{0, 0}, {1, 4}}, {{0.25f, 1}, {-1, 0}, {2, 4}}},
        {"smooth", {{0, 0}, {1, 1}}, {{0.25f, 0.25f}, {0.5f, 0.5f}}},
        {"smooth", {{0, 0}, {1, 1}, {2, 0}}, {{0.5f, 0.625f}, {1, 1}, {1.5f, 0.625f}, {5, 0}}},
        // Not one of the names, so smooth: case matters, empty counts.
        {"Linear", {{0, 0}, {1, 1}, {2, 0}}, {{0.5f, 0.625f}}},
        {"", {{0, 0}, {1, 1}, {2, 0}}, {{1.5f, 0.625f}}},
    };
    for (const auto& c : cases) {
        const Spline s = makeSpline(c.type, c.keys);
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE("\"" + c.type + "\" with " + std::to_string(c.keys.size()) +
                         " keys at u = " + std::to_string(sample.u));
            // The tolerance covers rounded table values such as 9.999.
            EXPECT_NEAR(s.getValue(sample.u), sample.value, 1e-3f);
        }
    }
}

// With one key every type returns value times scale plus offset at any time: 7 * 2 + 1 = 15.
TEST(Spline, OneKeyHoldsItsScaledValueForEveryType) {
    for (const char* type : {"square", "linear", "bezier", "smooth", "other"}) {
        Spline s = makeSpline(type, {{3, 7}});
        s.mValueScale = 2;
        s.mValueOffset = 1;
        for (float t : {-10.f, 0.f, 3.f, 3.5f, 100.f}) {
            EXPECT_FLOAT_EQ(s.getValue(t), 15) << type << " at " << t;
        }
    }
}

// SMOOTH also gets tangents, as unknown names evaluate as smooth; a single key gets 0, and the
// named non-smooth types leave every tangent at 0.
TEST(Spline, OnlyTheSmoothCurveGetsTangents) {
    const struct {
        std::string type;
        std::vector<Spline::Key> keys;
        std::vector<float> tangents;
    } cases[] = {
        {"smooth", {{0, 0}, {1, 1}}, {1, 1}},
        {"smooth", {{0, 0}, {1, 1}, {2, 0}}, {1, 0, -1}},
        {"smooth", {{0, 0}, {1, 1}, {3, 0}}, {1, 1.f / 3, -1}},
        {"smooth", {{0, 5}}, {0}},
        {"SMOOTH", {{0, 0}, {1, 2}}, {2, 2}},
        {"linear", {{0, 0}, {1, 1}}, {0, 0}},
        {"square", {{0, 0}, {1, 1}}, {0, 0}},
        {"bezier", {{0, 0}, {1, 1}, {2, 0}}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Spline s = makeSpline(c.type, c.keys);
        ASSERT_EQ(s.mKeys.size(), c.tangents.size());
        for (std::size_t i = 0; i < c.tangents.size(); ++i) {
            EXPECT_FLOAT_EQ(s.mKeys[i].mTangent, c.tangents[i]) << c.type << " key " << i;
        }
    }
}

// Key time is (u - offset) / scale: u = 3 maps to 0.5 and gives 5, u = 5 maps to 1 and gives 10,
// and u = 9 or 0 clamp.
TEST(Spline, TimeOffsetAndScaleMoveTheCurve) {
    Spline s = makeSpline("linear", {{0, 0}, {1, 10}});
    s.mTimeOffset = 1;
    s.mTimeScale = 4;
    const Sample samples[] = {{1, 0}, {3, 5}, {5, 10}, {9, 10}, {0, 0}};
    for (const Sample& sample : samples) {
        EXPECT_FLOAT_EQ(s.getValue(sample.u), sample.value) << "at " << sample.u;
    }
}

// prepare() resolves the type text once; a type changed and prepared again
// must evaluate exactly like a spline made with that type, and a spline never
// prepared still evaluates the type it names.
TEST(Spline, TypeIsReadAgainByEveryPrepareAndWithoutOne) {
    const std::vector<Spline::Key> keys = {{0, 0}, {1, 4}, {2, 1}, {4, 3}, {5, -2}};
    const char* const types[] = {"square", "linear", "bezier", "smooth", "Linear", ""};
    const float us[] = {-1, 0, 0.25f, 0.5f, 1, 1.5f, 2.5f, 3, 4.5f, 5, 7};
    for (const char* from : types) {
        for (const char* to : types) {
            SCOPED_TRACE(std::string("\"") + from + "\" changed to \"" + to + "\"");
            Spline changed = makeSpline(from, keys);
            changed.mType = to;
            changed.prepare();
            const Spline fresh = makeSpline(to, keys);
            for (float u : us) {
                // Exact equality: nothing prepared for the first type may alter results after the
                // switch.
                EXPECT_EQ(changed.getValue(u), fresh.getValue(u)) << "at u = " << u;
            }
        }
    }
    // Without prepare getValue still follows mType; smooth at 0.25 between (0,0) and (1,4) is 4 *
    // (3 * 0.0625 - 2 * 0.015625) = 0.625.
    const struct {
        const char* type;
        float u;
        float value;
    } unprepared[] = {
        {"square", 0.5f, 0},       {"square", 1.5f, 4},       {"linear", 0.25f, 1},
        {"linear", 3, 2},          {"bezier", 0.5f, 1.5625f}, {"bezier", 4.5f, 0.5f},
        {"smooth", 0.25f, 0.625f},  // tangents still 0: the cubic is 3s^2 - 2s^3
    };
    for (const auto& c : unprepared) {
        Spline s;
        s.mType = c.type;
        s.mKeys = keys;
        EXPECT_FLOAT_EQ(s.getValue(c.u), c.value) << c.type << " unprepared at u = " << c.u;
    }
}

// With no keys getValue returns only the value offset.
TEST(Spline, WithoutKeysGivesTheValueOffset) {
    Spline s;
    s.mValueOffset = 2.5f;
    s.prepare();
    EXPECT_FLOAT_EQ(s.getValue(1), 2.5f);
}

}  // namespace
