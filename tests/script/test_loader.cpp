/*
 * Checks how ScriptLoader turns script XML into Effects appended to a Script. It covers which
 * attributes are read and their defaults, how loosely numbers parse, how child elements are
 * sorted, and what a failed or malformed load leaves behind. The helpers load and loadEffect build
 * each document in memory and pass it to loadFromBuffer with a new loader each time. The last
 * cases play a loaded script through a Recorder and read one from a file, so loading is also
 * checked against playback and the file path.
 */
#include <gtest/gtest.h>

#include <climits>  // INT_MAX: the clamp of huge repeat counts
#include <cstdio>   // fopen/fputs: script files for loadFromFile
#include <cstring>  // strlen: document lengths
#include <string>   // std::string: documents
#include <vector>   // std::vector: tables

#include "norvane/exception.h"   // Exception: XML errors pass through
#include "norvane/scr_loader.h"  // ScriptLoader under test
#include "recorder.h"            // Recorder: playing a loaded script

using norvane::script::Effect;
using norvane::script::Script;
using norvane::script::ScriptLoader;
using norvane::script::Spline;
using norvane::script::Trigger;

namespace {

// A new loader per call, so nothing reported by stopped() carries over; any exception it throws
// reaches the caller, which XmlErrorsPassThroughAndChangeNothing relies on.
bool load(Script& script, const std::string& text) {
    return ScriptLoader().loadFromBuffer(text.data(), unsigned(text.size()), &script);
}

// One effect holding `inner`, loaded into a fresh script.
Effect loadEffect(const std::string& inner, const std::string& attributes = "") {
    // attributes is pasted straight after the tag name, so it must begin with a space; a default
    // Effect comes back if nothing loaded, so a failed load fails the test instead of indexing out
    // of range.
    Script script;
    EXPECT_TRUE(load(script, "<script><effect" + attributes + ">" + inner + "</effect></script>"));
    return script.mEffects.empty() ? Effect() : script.mEffects[0];
}

// Every attribute is missing here: repeat and both scales default to 1, enabled to true, all else
// to empty or zero, and the length is 0 because the only end is 0.
TEST(ScriptLoader, ReadsAttributesWithTheirDefaults) {
    Script script;
    ASSERT_TRUE(load(script, "<script><effect><trigger/><spline><key/></spline></effect>"
                             "</script>"));
    ASSERT_EQ(script.mEffects.size(), 1u);
    const Effect& e = script.mEffects[0];
    EXPECT_EQ(e.mName, "");
    EXPECT_TRUE(e.mEnabled);
    EXPECT_EQ(e.mStart, 0);
    EXPECT_EQ(e.mEnd, 0);
    ASSERT_EQ(e.mTriggers.size(), 1u);
    const Trigger& t = e.mTriggers[0];
    EXPECT_EQ(t.mName, "");
    EXPECT_EQ(t.mValue, "");
    EXPECT_EQ(t.mStart, 0);
    EXPECT_EQ(t.mRepeat, 1);
    EXPECT_EQ(t.mDelay, 0);
    ASSERT_EQ(e.mSplines.size(), 1u);
    const Spline& s = e.mSplines[0];
    EXPECT_EQ(s.mName, "");
    EXPECT_EQ(s.mType, "");
    EXPECT_EQ(s.mTimeScale, 1);
    EXPECT_EQ(s.mValueScale, 1);
    EXPECT_EQ(s.mTimeOffset, 0);
    EXPECT_EQ(s.mValueOffset, 0);
    ASSERT_EQ(s.mKeys.size(), 1u);
    EXPECT_EQ(s.mKeys[0].mTime, 0);
    EXPECT_EQ(s.mKeys[0].mValue, 0);
    EXPECT_EQ(script.mLength, 0);
}

TEST(ScriptLoader, ReadsEveryAttribute) {
    const Effect e = loadEffect(
        "<trigger name=\"flash\" value=\"white\" start=\"1.5\" repeat=\"2\" delay=\"0.25\"/>"
        "<spline name=\"alpha\" type=\"linear\" timescale=\"2\" valuescale=\"3\" "
        "timeoffset=\"0.5\" valueoffset=\"-1\"><key time=\"0\" value=\"1\"/>"
        "<key time=\"2\" value=\"5\"/></spline>",
        " name=\"city\" start=\"1e1\" end=\"20.5\"");
    EXPECT_EQ(e.mName, "city");
    // start="1e1" gives 10, so exponent notation is accepted.
    EXPECT_FLOAT_EQ(e.mStart, 10);
    EXPECT_FLOAT_EQ(e.mEnd, 20.5f);
    const Trigger& t = e.mTriggers.at(0);
    EXPECT_EQ(t.mName, "flash");
    EXPECT_EQ(t.mValue, "white");
    EXPECT_FLOAT_EQ(t.mStart, 1.5f);
    EXPECT_EQ(t.mRepeat, 2);
    EXPECT_FLOAT_EQ(t.mDelay, 0.25f);
    const Spline& s = e.mSplines.at(0);
    EXPECT_EQ(s.mName, "alpha");
    EXPECT_EQ(s.mType, "linear");
    EXPECT_FLOAT_EQ(s.mTimeScale, 2);
    EXPECT_FLOAT_EQ(s.mValueScale, 3);
    EXPECT_FLOAT_EQ(s.mTimeOffset, 0.5f);
    EXPECT_FLOAT_EQ(s.mValueOffset, -1);
    ASSERT_EQ(s.mKeys.size(), 2u);
    EXPECT_FLOAT_EQ(s.mKeys[1].mTime, 2);
    EXPECT_FLOAT_EQ(s.mKeys[1].mValue, 5);
}

// Only the exact lowercase off disables; another case, a trailing space, empty text, another word
// or no state attribute all leave the effect enabled.
TEST(ScriptLoader, StateOffDisablesOnlyWhenExact) {
    const struct {
        const char* attribute;
        bool enabled;
    } cases[] = {{" state=\"off\"", false}, {" state=\"OFF\"", true}, {" state=\"off \"", true},
                 {" state=\"\"", true},     {" state=\"on\"", true},  {"", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(loadEffect("", c.attribute).mEnabled, c.enabled) << c.attribute;
    }
}

TEST(ScriptLoader, TriggerRepeatAndDelay) {
    const struct {
        const char* attributes;
        int repeat;
        float delay;
    } cases[] = {
        {"repeat=\"3\"", 3, 0.1f},
        {"repeat=\"3\" delay=\"\"", 3, 0.1f},
        {"repeat=\"2\" delay=\"0.5\"", 2, 0.5f},
        {"repeat=\"\" delay=\"2\"", 1, 0},
        {"delay=\"2\"", 1, 0},
        {"repeat=\"0\"", 0, 0.1f},
        {"repeat=\" -2\"", -2, 0.1f},
        {"repeat=\"4x\" delay=\"1.5s\"", 4, 1.5f},
        {"repeat=\"x\" delay=\"y\"", 0, 0},
        {"repeat=\"3.9\"", 3, 0.1f},
        {"repeat=\"99999999999999\"", INT_MAX, 0.1f},
    };
    for (const auto& c : cases) {
        const Effect e = loadEffect(std::string("<trigger ") + c.attributes + "/>");
        ASSERT_EQ(e.mTriggers.size(), 1u) << c.attributes;
        EXPECT_EQ(e.mTriggers[0].mRepeat, c.repeat) << c.attributes;
        EXPECT_FLOAT_EQ(e.mTriggers[0].mDelay, c.delay) << c.attributes;
    }
}

// A written 0 stays 0, and abc gives 0 rather than the default; leading spaces and exponents
// parse, so -4e-1 becomes -0.4.
TEST(ScriptLoader, SplineScalesDefaultToOneOnlyWhenMissingOrEmpty) {
    const struct {
        const char* attributes;
        float timeScale;
        float valueScale;
    } cases[] = {
        {"", 1, 1},
        {"timescale=\"\" valuescale=\"\"", 1, 1},
        {"timescale=\"0\" valuescale=\"0\"", 0, 0},
        {"timescale=\"abc\"", 0, 1},
        {"timescale=\" 2.5\" valuescale=\"-4e-1\"", 2.5f, -0.4f},
    };
    for (const auto& c : cases) {
        const Effect e = loadEffect(std::string("<spline ") + c.attributes + "><key/></spline>");
        ASSERT_EQ(e.mSplines.size(), 1u) << c.attributes;
        EXPECT_FLOAT_EQ(e.mSplines[0].mTimeScale, c.timeScale) << c.attributes;
        EXPECT_FLOAT_EQ(e.mSplines[0].mValueScale, c.valueScale) << c.attributes;
    }
}

// No type means smooth, already prepared by the loader. With the middle tangent 0, the value at
// 0.5 is 3s²-2s³ = 0.5 plus (s³-2s²+s) times the start tangent 1 = 0.125, giving 0.625.
TEST(ScriptLoader, SplineWithoutTypeIsSmoothAndPrepared) {
    const Effect e = loadEffect("<spline><key time=\"0\" value=\"0\"/><key time=\"1\" value=\"1\"/>"
                                "<key time=\"2\" value=\"0\"/></spline>");
    const Spline& s = e.mSplines.at(0);
    EXPECT_FLOAT_EQ(s.mKeys.at(0).mTangent, 1);
    EXPECT_FLOAT_EQ(s.mKeys.at(2).mTangent, -1);
    EXPECT_FLOAT_EQ(s.getValue(0.5f), 0.625f);
}

// Children are sorted by tag into triggers, splines and nested effects whatever their
// interleaving, in document order within each kind; the comment and the unknown bogus element are
// skipped without failing the load.
TEST(ScriptLoader, ReadsTriggersThenSplinesThenNestedEffects) {
    const Effect e = loadEffect(
        "<spline name=\"s1\"><key time=\"2\"/><key time=\"1\"/></spline><trigger name=\"t1\"/>"
        "<!-- ignored --><effect name=\"n1\"></effect><bogus/><trigger name=\"t2\"/>"
        "<spline name=\"s2\"><key/></spline><effect name=\"n2\"><trigger/></effect>");
    ASSERT_EQ(e.mTriggers.size(), 2u);
    EXPECT_EQ(e.mTriggers[0].mName, "t1");
    EXPECT_EQ(e.mTriggers[1].mName, "t2");
    ASSERT_EQ(e.mSplines.size(), 2u);
    EXPECT_EQ(e.mSplines[0].mName, "s1");
    EXPECT_EQ(e.mSplines[1].mName, "s2");
    EXPECT_FLOAT_EQ(e.mSplines[0].mKeys.at(0).mTime, 2);  // keys are not sorted
    ASSERT_EQ(e.mChildren.size(), 2u);
    EXPECT_EQ(e.mChildren[0].mName, "n1");
    EXPECT_EQ(e.mChildren[1].mName, "n2");
}

// The root name is compared exactly, case included. A wrong root returns false without throwing
// and leaves the preset length of 3, which would read 5 had the effect loaded.
TEST(ScriptLoader, RootOtherThanScriptChangesNothing) {
    const struct {
        const char* text;
        const char* stopped;
    } cases[] = {
        {"<Script><effect end=\"5\"/></Script>", "the root element is \"Script\", not \"script\""},
        {"<demo><effect end=\"5\"/></demo>", "the root element is \"demo\", not \"script\""}};
    for (const auto& c : cases) {
        Script script;
        script.mLength = 3;
        ScriptLoader loader;
        EXPECT_FALSE(loader.loadFromBuffer(c.text, unsigned(std::strlen(c.text)), &script))
            << c.text;
        EXPECT_EQ(loader.stopped(), c.stopped);
        EXPECT_TRUE(script.mEffects.empty());
        EXPECT_EQ(script.mLength, 3);
    }
}

TEST(ScriptLoader, EmptyScriptLoadsWithLengthZero) {
    Script script;
    EXPECT_TRUE(load(script, "<?xml version=\"1.0\"?>\n<script>\n</script>\n"));
    EXPECT_TRUE(script.mEffects.empty());
    EXPECT_EQ(script.mLength, 0);
}

// A spline with no key element fails the load with false. Effects before the broken top-level one
// stay, while that effect and every later one are dropped, even when the spline is nested deeper.
// The message names the spline and its innermost effect, and an element other than key does not
// count as a key.
TEST(ScriptLoader, SplineWithoutKeysFailsTheLoadKeepingEarlierEffects) {
    const struct {
        const char* inner;
        const char* stopped;  // what the loader says stopped it
    } broken[] = {
        {"<spline name=\"empty\"/>", "the spline \"empty\" has no key (in the effect \"second\")"},
        {"<effect><effect name=\"in\"><spline><other/></spline></effect></effect>",
         "the spline \"\" has no key (in the effect \"in\")"},
        {"<spline><key/></spline><spline name=\"b\"></spline>",
         "the spline \"b\" has no key (in the effect \"second\")"},
    };
    for (const auto& [inner, stopped] : broken) {
        Script script;
        // This earlier load sets the length to 4, which first, ending at 9, would raise if the
        // failed load measured again.
        ASSERT_TRUE(load(script, "<script><effect name=\"before\" end=\"4\"/></script>"));
        const std::string text = std::string("<script><effect name=\"first\" end=\"9\"/>"
                                             "<effect name=\"second\" end=\"12\">") +
                                 inner + "</effect><effect name=\"third\" end=\"20\"/></script>";
        ScriptLoader loader;
        EXPECT_FALSE(loader.loadFromBuffer(text.data(), unsigned(text.size()), &script)) << inner;
        EXPECT_EQ(loader.stopped(), stopped);
        ASSERT_EQ(script.mEffects.size(), 2u) << inner;
        EXPECT_EQ(script.mEffects[0].mName, "before");
        EXPECT_EQ(script.mEffects[1].mName, "first");
        EXPECT_EQ(script.mLength, 4);  // not recomputed
    }
}

// The second load appends, and the length is taken over all top-level effects, so it stays 30 from
// a although the second document ends at 20.
TEST(ScriptLoader, TwoLoadsAppendAndMeasureBoth) {
    Script script;
    ASSERT_TRUE(load(script, "<script><effect name=\"a\" end=\"30\"/></script>"));
    ASSERT_TRUE(load(script, "<script><effect name=\"b\" end=\"10\"/>"
                             "<effect name=\"c\" end=\"20\"/></script>"));
    ASSERT_EQ(script.mEffects.size(), 3u);
    EXPECT_EQ(script.mEffects[0].mName, "a");
    EXPECT_EQ(script.mEffects[1].mName, "b");
    EXPECT_EQ(script.mEffects[2].mName, "c");
    EXPECT_EQ(script.mLength, 30);
}

// Each text here, the self-closing <script/> included, throws a norvane::Exception whose message
// starts with (error at line; rfind at position 0 is a starts-with test.
TEST(ScriptLoader, XmlErrorsPassThroughAndChangeNothing) {
    const char* texts[] = {"<script><effect end=\"5\"></script>", "<script/>", "",
                           "<script><effect end=5.5/></script>"};
    for (const char* text : texts) {
        Script script;
        try {
            load(script, text);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const norvane::Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("(error at line ", 0), 0u) << e.what();
        }
        EXPECT_TRUE(script.mEffects.empty()) << text;
    }
}

// Repeat without delay gets the 0.1 default, so the three firings fall due at local 0.5, 0.6 and
// 0.7, one per update. Local time is t minus the start of 1. The linear spline from (0,0) to (2,1)
// gives 0.25 at 0.5, progress is 0.5 over the span of 2, and the first dt of 1.5 is measured from
// 0.
TEST(ScriptLoader, LoadedScriptPlays) {
    std::vector<std::string> log;
    Recorder grow("grow", log);
    Script script;
    script.registerCallback("grow", &grow);
    ASSERT_TRUE(load(script, R"(<script>
        <effect name="grow" start="1" end="3">
            <trigger name="beat" value="x" start="0.5" repeat="3"/>
            <spline name="alpha" type="linear"><key time="0" value="0"/><key time="2" value="1"/></spline>
        </effect>
    </script>)"));
    EXPECT_EQ(script.mLength, 3);
    for (float t : {1.5f, 1.65f, 1.8f}) {
        script.update(t);
    }
    const std::vector<std::string> expected = {"grow begin",
                                               "grow trigger 0.5 beat x",
                                               "grow spline 0.5 alpha 0.25",
                                               "grow update 0.5 1.5 0.25",
                                               "grow trigger 0.65 beat x",
                                               "grow spline 0.65 alpha 0.325",
                                               "grow update 0.65 0.15 0.325",
                                               "grow trigger 0.8 beat x",
                                               "grow spline 0.8 alpha 0.4",
                                               "grow update 0.8 0.15 0.4"};
    EXPECT_EQ(log, expected);
}

// Writes a script under NORVANE_TEST_BINARY_DIR and loads it; a missing file and a directory both
// return false without throwing and add no effect.
TEST(ScriptLoader, LoadsFromAFileAndRefusesWhatCannotBeRead) {
    const std::string path = std::string(NORVANE_TEST_BINARY_DIR) + "/loader_test.xml";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<script>\n  <effect name=\"a\" end=\"7\"/>\n</script>\n", file);
    std::fclose(file);

    Script script;
    ScriptLoader loader;
    EXPECT_TRUE(loader.loadFromFile(path.c_str(), &script));
    EXPECT_EQ(script.mLength, 7);
    EXPECT_FALSE(loader.loadFromFile((path + ".missing").c_str(), &script));
    EXPECT_FALSE(loader.loadFromFile(NORVANE_TEST_BINARY_DIR, &script));
    EXPECT_EQ(script.mEffects.size(), 1u);
    std::remove(path.c_str());
}

}  // namespace
