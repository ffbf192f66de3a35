/*
 * Plays hand-built timelines through Script::update and checks the exact callback calls. The
 * fixture registers Recorders a, b and c, which write to one shared log. add appends effects and
 * calls computeLength. play clears the log before each update and compares the returned bool and
 * the lines, while triggersPerUpdate counts trigger lines per update.
 */
#include <gtest/gtest.h>

#include <string>  // std::string: log lines
#include <vector>  // std::vector: logs and tables

#include "norvane/scr_script.h"  // Script, Effect, Trigger under test
#include "recorder.h"            // Recorder, the logging callback

using norvane::script::Effect;
using norvane::script::Script;
using norvane::script::Spline;
using norvane::script::Trigger;
using Log = std::vector<std::string>;

namespace {

Effect makeEffect(const char* name, float start, float end) {
    Effect e;
    e.mName = name;
    e.mEnabled = true;
    e.mStart = start;
    e.mEnd = end;
    return e;
}

Trigger makeTrigger(const char* name, float start, int repeat = 1, float delay = 0) {
    Trigger t;
    t.mName = name;
    t.mValue = "v";
    t.mStart = start;
    t.mRepeat = repeat;
    t.mDelay = delay;
    return t;
}

// One update of a played sequence and what it must produce.
struct Step {
    float time;
    bool result;
    Log calls;
};

class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        script.registerCallback("a", &a);
        script.registerCallback("b", &b);
        script.registerCallback("c", &c);
    }

    // Appends top-level effects and computes the length, as a loader would.
    void add(std::vector<Effect> effects) {
        for (Effect& e : effects) {
            script.mEffects.push_back(std::move(e));
        }
        script.computeLength();
    }

    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE("update(" + Recorder::num(step.time) + ")");
            log.clear();
            EXPECT_EQ(script.update(step.time), step.result);
            EXPECT_EQ(log, step.calls);
        }
    }

    // The number of trigger calls in each update of the sequence.
    std::vector<int> triggersPerUpdate(const std::vector<float>& times) {
        std::vector<int> counts;
        for (float t : times) {
            log.clear();
            script.update(t);
            int n = 0;
            for (const std::string& line : log) {
                n += line.find(" trigger ") != std::string::npos;
            }
            counts.push_back(n);
        }
        return counts;
    }

    // The log comes before the recorders that reference it, and the script after them, so the
    // script holding their pointers is destroyed first.
    Log log;
    Recorder a{"a", log}, b{"b", log}, c{"c", log};
    Script script;
};

// At 2 the effect begins with local time 0 and dt 0.01 from 1.99; at 4.99 progress is 2.99 / 3. At
// 5 nothing runs, yet update still returns true.
TEST_F(Timeline, ActiveFromStartUntilBeforeEndAndUpToTheLength) {
    add({makeEffect("a", 2, 5)});
    EXPECT_FLOAT_EQ(script.mLength, 5);
    play({
        {1.99f, true, {}},
        {2, true, {"a begin", "a update 0 0.01 0"}},
        {4.99f, true, {"a update 2.99 2.99 0.99667"}},
        {5, true, {}},  // the length itself is still walked
        {5.01f, false, {}},
    });
}

// Negative times leave mTime alone, so dt is measured from the last accepted time: 1 from 0, then
// 1.5 from 1.
TEST_F(Timeline, NegativeTimesAreIgnoredAndDtSpansThem) {
    add({makeEffect("a", 0, 10)});
    play({
        {-0.5f, true, {}},
        {1, true, {"a begin", "a update 1 1 0.1"}},  // first dt is measured from 0
        {-3, true, {}},
    });
    EXPECT_FLOAT_EQ(script.mTime, 1);
    play({{2.5f, true, {"a update 2.5 1.5 0.25"}}});
}

// Children run depth first after their parent's update, each at the parent's local time 1.5 minus
// its own start, while dt stays the global 2.5. The grandchild c sees 0.5, and the second c,
// spanning 0 to 1, is already past its end.
TEST_F(Timeline, CallsBeginTriggersSplinesUpdateThenNestedEffects) {
    Effect parent = makeEffect("a", 1, 11);
    parent.mTriggers = {makeTrigger("t1", 0), makeTrigger("t2", 0)};
    parent.mSplines.resize(2);
    parent.mSplines[0].mName = "s1";
    parent.mSplines[1].mName = "s2";
    for (Spline& s : parent.mSplines) {
        s.mKeys = {{0, 4}};
        s.prepare();
    }
    Effect child = makeEffect("b", 0, 5);
    child.mChildren.push_back(makeEffect("c", 1, 2));
    parent.mChildren = {child, makeEffect("c", 0, 1)};
    add({parent});
    play({{2.5f,
           true,
           {"a begin", "a trigger 1.5 t1 v", "a trigger 1.5 t2 v", "a spline 1.5 s1 4",
            "a spline 1.5 s2 4", "a update 1.5 2.5 0.15", "b begin", "b update 1.5 2.5 0.3",
            "c begin", "c update 0.5 2.5 0.5"}}});
}

TEST_F(Timeline, NestedEffectsRunInTheirParentsLocalTime) {
    Effect parent = makeEffect("a", 10, 20);
    parent.mChildren.push_back(makeEffect("b", 1, 2));
    add({parent});
    play({
        {10.5f, true, {"a begin", "a update 0.5 10.5 0.05"}},
        {11, true, {"a update 1 0.5 0.1", "b begin", "b update 0 0.5 0"}},
        {11.5f, true, {"a update 1.5 0.5 0.15", "b update 0.5 0.5 0.5"}},
        {12, true, {"a update 2 0.5 0.2"}},
    });
}

// With no callback for its name the whole subtree is skipped: the registered child a never runs,
// and the effect keeps mFirstRun and a zero trigger count.
TEST_F(Timeline, EffectWithoutCallbackSkipsItsWholeSubtree) {
    Effect orphan = makeEffect("nobody", 0, 10);
    orphan.mChildren.push_back(makeEffect("a", 0, 10));
    orphan.mTriggers.push_back(makeTrigger("t", 0));
    add({orphan});
    play({{1, true, {}}});
    EXPECT_TRUE(script.mEffects[0].mFirstRun);
    EXPECT_EQ(script.mEffects[0].mTriggers[0].mCount, 0);
}

// Going forward skips the disabled effect and keeps its preset count, but the step back from 6 to
// 1 still resets it.
TEST_F(Timeline, DisabledEffectIsNeverUpdatedButIsResetOnAStepBack) {
    Effect off = makeEffect("a", 0, 10);
    off.mEnabled = false;
    off.mChildren.push_back(makeEffect("b", 0, 10));
    off.mTriggers.push_back(makeTrigger("t", 0));
    off.mTriggers[0].mCount = 1;
    off.mFirstRun = false;
    add({off});
    play({{5, true, {}}, {6, true, {}}});
    EXPECT_EQ(script.mEffects[0].mTriggers[0].mCount, 1);
    play({{1, true, {}}});
    EXPECT_EQ(script.mEffects[0].mTriggers[0].mCount, 0);
    EXPECT_TRUE(script.mEffects[0].mFirstRun);
}

// Stepping back to 1.5 re-arms the top-level effect, which begins and fires y again, but nested c
// neither begins nor fires x again; dt is -0.5.
TEST_F(Timeline, StepBackResetsTopLevelEffectsOnly) {
    Effect parent = makeEffect("a", 0, 10);
    parent.mTriggers.push_back(makeTrigger("y", 0));
    Effect child = makeEffect("c", 1, 5);
    child.mTriggers.push_back(makeTrigger("x", 0));
    parent.mChildren.push_back(child);
    add({parent});
    play({
        {2,
         true,
         {"a begin", "a trigger 2 y v", "a update 2 2 0.2", "c begin", "c trigger 1 x v",
          "c update 1 2 0.25"}},
        {1.5f,
         true,
         {"a begin", "a trigger 1.5 y v", "a update 1.5 -0.5 0.15", "c update 0.5 -0.5 0.125"}},
    });
}

// Updates beyond the length return false yet still record the time, so the return to 3 shows dt
// -3, measured from 6.
TEST_F(Timeline, ReturningFromBeyondTheLengthIsAStepBack) {
    Effect first = makeEffect("a", 0, 5);
    first.mTriggers.push_back(makeTrigger("t", 1));
    add({first, makeEffect("b", 2, 4)});
    play({
        {3,
         true,
         {"a begin", "a trigger 3 t v", "a update 3 3 0.6", "b begin", "b update 1 3 0.5"}},
        {7, false, {}},
        {6, false, {}},  // a step back that stays beyond the length re-arms nothing
    });
    EXPECT_FALSE(script.mEffects[0].mFirstRun);
    EXPECT_EQ(script.mEffects[0].mTriggers[0].mCount, 1);
    play({
        {3,
         true,
         {"a begin", "a trigger 3 t v", "a update 3 -3 0.6", "b begin", "b update 1 -3 0.5"}},
    });
}

// Repetition k falls due at start + k * delay, and each update fires every due one not yet fired.
// At 2.2 all of 1, 1.5 and 2 fire together, and a zero delay fires all four at once. A repeat of 0
// or less never fires, and with delay -1 nothing fires before the start of 2.
TEST_F(Timeline, TriggerRepetitionsFireWhenDueAndLateOnesCatchUp) {
    const struct {
        Trigger trigger;
        std::vector<float> times;  // local times: the effect starts at 0
        std::vector<int> fired;
    } cases[] = {
        {makeTrigger("t", 1, 3, 0.5f), {0.9f, 2.2f, 3}, {0, 3, 0}},
        {makeTrigger("t", 1, 3, 0.5f), {1, 1.49f, 1.5f, 2, 5}, {1, 0, 1, 1, 0}},
        {makeTrigger("t", 0, 4, 0), {0, 1}, {4, 0}},
        {makeTrigger("t", 0, 0, 0), {0, 5}, {0, 0}},
        {makeTrigger("t", 0, -1, 0), {0, 5}, {0, 0}},
        {makeTrigger("t", 2, 2, -1), {0.5f, 1.5f, 2}, {0, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("trigger start " + Recorder::num(c.trigger.mStart) + " repeat " +
                     std::to_string(c.trigger.mRepeat));
        // A fresh Script drops the fixture's registrations, so a is registered again.
        script = Script();
        script.registerCallback("a", &a);
        Effect e = makeEffect("a", 0, 100);
        e.mTriggers.push_back(c.trigger);
        add({e});
        EXPECT_EQ(triggersPerUpdate(c.times), c.fired);
    }
}

// At 12.2 the local time is 2.2, so the three due repetitions all fire with it; dt 1.3 is measured
// from 10.9.
TEST_F(Timeline, LateRepetitionsCarryTheCurrentLocalTime) {
    Effect e = makeEffect("a", 10, 20);
    e.mTriggers.push_back(makeTrigger("t", 1, 3, 0.5f));
    add({e});
    play({
        {10.9f, true, {"a begin", "a update 0.9 10.9 0.09"}},
        {12.2f,
         true,
         {"a trigger 2.2 t v", "a trigger 2.2 t v", "a trigger 2.2 t v", "a update 2.2 1.3 0.22"}},
    });
}

// Each effect keeps its own first run and progress though both call recorder a: the second,
// starting at 1, is at local 1 of 9 at t = 2, giving 0.11111.
TEST_F(Timeline, EffectsOfOneNameShareItsCallbackWithTheirOwnState) {
    add({makeEffect("a", 0, 10), makeEffect("a", 1, 10)});
    play({
        {1, true, {"a begin", "a update 1 1 0.1", "a begin", "a update 0 1 0"}},
        {2, true, {"a update 2 1 0.2", "a update 1 1 0.11111"}},
    });
}

// The replacement gets no begin because the effect has already run.
TEST_F(Timeline, RegistrationReplacesAndNullRemoves) {
    add({makeEffect("a", 0, 10)});
    play({{1, true, {"a begin", "a update 1 1 0.1"}}});
    script.registerCallback("a", &b);
    play({{2, true, {"b update 2 1 0.2"}}});
    script.registerCallback("a", nullptr);
    play({{3, true, {}}});
}

// The largest top-level end, never below 0, replaces the preset 99; nested ends of 20 do not
// count.
TEST_F(Timeline, LengthIsTheLatestTopLevelEnd) {
    const struct {
        std::vector<float> ends;
        float length;
    } cases[] = {{{3, 8, 5}, 8}, {{}, 0}, {{-2, 0}, 0}};
    for (const auto& c : cases) {
        Script s;
        for (float end : c.ends) {
            s.mEffects.push_back(makeEffect("a", 0, end));
            s.mEffects.back().mChildren.push_back(makeEffect("b", 0, 20));  // nested: no count
        }
        s.mLength = 99;
        s.computeLength();
        EXPECT_FLOAT_EQ(s.mLength, c.length);
    }
}

TEST_F(Timeline, EmptyEffectSpanIsNeverActive) {
    add({makeEffect("b", 4, 4), makeEffect("c", 6, 3), makeEffect("a", 0, 10)});
    play({{4, true, {"a begin", "a update 4 4 0.4"}}, {5, true, {"a update 5 1 0.5"}}});
}

// The spline gets local time 3: (3 - 1) / 4 = 0.5 gives 5, then 5 * 2 + 1 = 11. At 15, local 5
// maps to 1, so 10 * 2 + 1 = 21.
TEST_F(Timeline, SplinesGetTheEffectsLocalTimeAndTheScaledValue) {
    Effect e = makeEffect("a", 10, 20);
    Spline s;
    s.mName = "alpha";
    s.mType = "linear";
    s.mKeys = {{0, 0}, {1, 10}};
    s.mTimeOffset = 1;
    s.mTimeScale = 4;
    s.mValueScale = 2;
    s.mValueOffset = 1;
    e.mSplines.push_back(s);
    add({e});
    play({{13, true, {"a begin", "a spline 3 alpha 11", "a update 3 13 0.3"}},
          {15, true, {"a spline 5 alpha 21", "a update 5 2 0.5"}}});
}

}  // namespace
