// Proves that playing a timeline allocates nothing: this executable replaces
// the global operator new and counts the calls made while the timeline runs.
#include <gtest/gtest.h>

#include <atomic>   // std::atomic: the counter and its switch
#include <cstdlib>  // malloc/free behind the replaced operators
#include <new>      // std::bad_alloc, the replaced operators' contract

#include "norvane/scr_loader.h"  // ScriptLoader: a timeline as the program loads it
#include "norvane/scr_script.h"  // Script, the timeline measured

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting) {
        ++gAllocations;
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace norvane::script;

class Sink : public Callback {
public:
    void trigger(float t, const std::string& name, const std::string&) override {
        mSum += t + name.size();
    }
    void spline(float, const std::string&, float value) override { mSum += value; }
    void update(float t, float dt, float progress) override { mSum += t + dt + progress; }
    float mSum = 0;
};

// Plays the script back and forth over every kind of step and counts what
// the updates allocate.
long allocationsWhilePlaying(Script& script) {
    const float times[] = {-1, 0, 0.5f, 1.3f, 2.7f, 4, 1, 9.5f, 11, 3.3f, 5, 9.99f, 10, 12, 2};
    gAllocations = 0;
    gCounting = true;
    for (int round = 0; round < 50; ++round) {
        for (float t : times) {
            script.update(t + round * 0.001f);
        }
    }
    gCounting = false;
    return gAllocations.load();
}

TEST(ScriptUpdate, AllocatesNothing) {
    Sink sink;
    Script script;
    script.registerCallback("fx", &sink);
    for (int i = 0; i < 4; ++i) {
        Effect e;
        // Names longer than any small-string buffer: a copy would have to allocate.
        e.mName = "fx";
        e.mEnabled = true;
        e.mStart = float(i);
        e.mEnd = float(i) + 6;
        Trigger t;
        t.mName = "a trigger name well beyond the small buffer";
        t.mValue = "and a value that is just as long as the name";
        t.mRepeat = 5;
        t.mDelay = 0.25f;
        e.mTriggers.push_back(t);
        for (const char* type : {"square", "linear", "bezier", "smooth"}) {
            Spline s;
            s.mName = "a spline name well beyond the small buffer";
            s.mType = type;
            s.mKeys = {{0, 0}, {1, 2}, {2, -1}, {3, 4}, {4, 0}};
            s.prepare();
            e.mSplines.push_back(s);
        }
        e.mChildren.push_back(e);
        e.mChildren.back().mStart = 0.5f;
        e.mChildren.back().mName = "unregistered";
        e.mChildren.push_back(e.mChildren.back());
        e.mChildren.back().mName = "fx";
        script.mEffects.push_back(e);
    }
    script.computeLength();

    EXPECT_EQ(allocationsWhilePlaying(script), 0);
    EXPECT_NE(sink.mSum, 0);  // the callbacks were really driven
}

// The same for a timeline read from text, as the program gets it: every curve
// type, an unknown one and a spline that was never given a type.
TEST(ScriptUpdate, LoadedTimelineAllocatesNothing) {
    const std::string text = R"(<script>
        <effect name="fx" start="0" end="11">
            <trigger name="a trigger name well beyond the small buffer" repeat="40"/>
            <spline name="a spline name well beyond the small buffer" type="square">
                <key time="0" value="1"/><key time="2" value="3"/><key time="5" value="0"/>
            </spline>
            <spline name="linear one" type="linear"><key time="0" value="1"/><key time="4" value="2"/></spline>
            <spline name="bezier one" type="bezier">
                <key time="0" value="1"/><key time="2" value="3"/><key time="5" value="0"/>
            </spline>
            <spline name="smooth one" type="smooth"><key time="0" value="1"/><key time="4" value="2"/></spline>
            <spline name="unknown" type="Cubic"><key time="1" value="1"/><key time="3" value="2"/></spline>
            <spline name="untyped"><key time="1" value="1"/><key time="3" value="2"/></spline>
            <effect name="fx" start="0.5" end="9">
                <spline name="nested" type="linear"><key time="0" value="4"/><key time="8" value="2"/></spline>
            </effect>
        </effect>
    </script>)";
    Sink sink;
    Script script;
    script.registerCallback("fx", &sink);
    ASSERT_TRUE(norvane::script::ScriptLoader().loadFromBuffer(
        text.data(), static_cast<unsigned>(text.size()), &script));

    EXPECT_EQ(allocationsWhilePlaying(script), 0);
    EXPECT_NE(sink.mSum, 0);
}

}  // namespace
