// The cost of Script::update on a large timeline, next to the same algorithm
// written bare in this file: 100 top-level effects, each the top of three
// levels of nesting, every effect with 40 splines of 8 keys (the four curve
// types in turn) and 4 repeating triggers, all of them active, so that every
// update walks the whole tree. Both sides drive their own copy of one sink
// through the same times; their checksums must agree.
#include <cstdio>  // printf: the checksum line
#include <map>     // std::map: the bare side's callbacks by name
#include <string>  // std::string: names
#include <vector>  // std::vector: the bare tree

#include "side_by_side.h"  // bench::sideBySide, bench::report

#include "norvane/scr_script.h"  // Script, the timeline measured

using namespace norvane::script;

namespace {

constexpr int kEffects = 100;
constexpr int kLevels = 3;
constexpr int kSplines = 40;
constexpr int kKeys = 8;
constexpr int kTriggers = 4;
constexpr int kUpdatesPerCall = 50;
constexpr float kStep = 1.f / 60;  // one frame at 60 Hz

// Folds every argument into a sum so the calls cannot be optimised away.
class Sink : public Callback {
public:
    void trigger(float t, const std::string& name, const std::string&) override {
        mSum += t + float(name.size());
    }
    void spline(float, const std::string&, float value) override { mSum += value; }
    void update(float t, float dt, float progress) override { mSum += t + dt + progress; }
    // main compares the two sums exactly. Each addition rounds, so they agree only when both sides
    // made the same calls with bit-identical arguments in the same order.
    double mSum = 0;
};

// Builds a chain of kLevels effects, each the only child of the one above; level 1 starts 0.1 and
// level 2 starts 0.2 into its parent's local time. The name repeats every seven indices, so the
// 100 top-level effects share seven callback names.
Effect makeEffect(int index, int level) {
    static const char* const types[] = {"square", "linear", "bezier", "smooth"};
    Effect e;
    e.mName = "effect" + std::to_string(index % 7);
    e.mEnabled = true;
    e.mStart = 0.1f * float(level);
    e.mEnd = 1000;
    for (int t = 0; t < kTriggers; ++t) {
        Trigger trigger;
        trigger.mName = "trigger";
        trigger.mStart = 0.25f * float(t);
        trigger.mRepeat = 1000;
        trigger.mDelay = 0.5f;
        e.mTriggers.push_back(trigger);
    }
    for (int s = 0; s < kSplines; ++s) {
        Spline spline;
        spline.mName = "spline" + std::to_string(s);
        spline.mType = types[s % 4];
        spline.mTimeScale = 1 + 0.01f * float(s);
        for (int k = 0; k < kKeys; ++k) {
            // Keys sit every 0.5 from 0 to 3.5, with values from 0 to 10; for spline 1, key 1
            // holds (37 + 1) % 11 = 5.
            spline.mKeys.push_back({0.5f * float(k), float((k * 37 + s) % 11)});
        }
        spline.prepare();
        e.mSplines.push_back(spline);
    }
    if (level + 1 < kLevels) {
        e.mChildren.push_back(makeEffect(index, level + 1));
    }
    return e;
}

Script makeScript(Sink& sink) {
    Script script;
    for (int i = 0; i < kEffects; ++i) {
        script.registerCallback("effect" + std::to_string(i % 7), &sink);
        script.mEffects.push_back(makeEffect(i, 0));
    }
    script.computeLength();
    return script;
}

// ---- the same algorithm, bare ----------------------------------------------

enum BareCurve { kSquare, kLinear, kBezier, kSmooth };

struct BareSpline {
    std::string name;
    BareCurve curve;
    std::vector<Spline::Key> keys;
    float timeOffset, valueOffset, valueScale, timeScale;
};

struct BareEffect {
    std::string name;
    bool enabled, firstRun;
    float start, end;
    std::vector<BareEffect> children;
    std::vector<Trigger> triggers;
    std::vector<BareSpline> splines;
};

using BareCallbacks = std::map<std::string, Callback*>;

// Copies a whole effect tree with firstRun set, so the first update calls begin; the triggers keep
// whatever counts they had when copied.
BareEffect bareCopy(const Effect& e) {
    BareEffect bare{e.mName, e.mEnabled, true, e.mStart, e.mEnd, {}, e.mTriggers, {}};
    for (const Effect& child : e.mChildren) {
        bare.children.push_back(bareCopy(child));
    }
    for (const Spline& s : e.mSplines) {
        const BareCurve curve = s.mType == "square"   ? kSquare
                                : s.mType == "linear" ? kLinear
                                : s.mType == "bezier" ? kBezier
                                                      : kSmooth;
        bare.splines.push_back(
            {s.mName, curve, s.mKeys, s.mTimeOffset, s.mValueOffset, s.mValueScale, s.mTimeScale});
    }
    return bare;
}

// Maps the time into key time, finds the last key strictly before it, interpolates by curve type,
// then applies the value scale and offset.
float bareValue(const BareSpline& s, float time) {
    const Spline::Key* k = s.keys.data();
    const size_t n = s.keys.size();
    const float u = (time - s.timeOffset) / s.timeScale;
    size_t seg = 0;
    // A full scan with no early exit: seg ends as the last key with mTime < u, or 0. For keys 0,
    // 0.5 and 1, u = 0.7 gives seg 1, and u = 0.5 gives seg 0 with f = 1.
    for (size_t i = 0; i < n; ++i) {
        if (u > k[i].mTime) {
            seg = i;
        }
    }
    float g = k[seg].mValue;
    // The segment's start value is held before the first key, past the last key, and everywhere on
    // a square curve, which steps.
    if (!(u < k[0].mTime) && seg != n - 1 && s.curve != kSquare) {
        const Spline::Key& a = k[seg];
        const Spline::Key& b = k[seg + 1];
        const float f = (u - a.mTime) / (b.mTime - a.mTime);
        // A bezier's last segment falls back to linear because its even-aligned triple would run
        // past the end: with 8 keys, seg 6 would need k[8].
        if (s.curve == kLinear || (s.curve == kBezier && seg == n - 2)) {
            g = a.mValue + f * (b.mValue - a.mValue);
        } else if (s.curve == kBezier) {
            // The quadratic spans three keys from an even index, seg 3 using keys 2, 3 and 4, with
            // t measured over both segments.
            const Spline::Key* q = k + (seg & ~size_t(1));
            const float t = (u - q[0].mTime) / (q[2].mTime - q[0].mTime);
            const float r = 1 - t;
            g = r * r * q[0].mValue + 2 * t * r * q[1].mValue + t * t * q[2].mValue;
        } else {
            // Cubic Hermite on the unit interval with the keys' tangents used unscaled; it gives v
            // at f = 0 and w at f = 1.
            const float p = a.mTangent, m = b.mTangent, v = a.mValue, w = b.mValue;
            g = v + p * f + (3 * (w - v) - 2 * p - m) * f * f + (2 * (v - w) + p + m) * f * f * f;
        }
    }
    return g * s.valueScale + s.valueOffset;
}

void bareUpdate(BareEffect& e, float time, float dt, BareCallbacks& callbacks) {
    // An effect whose name has no callback returns here, skipping its triggers, splines, update
    // and whole subtree.
    const float progress = (time - e.start) / (e.end - e.start);
    const auto found = callbacks.find(e.name);
    if (found == callbacks.end()) {
        return;
    }
    Callback* callback = found->second;
    if (e.firstRun) {
        callback->begin();
        e.firstRun = false;
    }
    // Children take this local time as their time: at top-level time 0.5, level 1 sees 0.4 and
    // level 2 sees 0.2.
    const float local = time - e.start;
    for (Trigger& t : e.triggers) {
        // A while, not an if: a jump in time fires every missed repeat in one update, and mCount
        // stops them firing again until reset.
        while (t.mCount < t.mRepeat && t.mStart + t.mCount * t.mDelay <= local) {
            callback->trigger(local, t.mName, t.mValue);
            ++t.mCount;
        }
    }
    for (const BareSpline& s : e.splines) {
        callback->spline(local, s.name, bareValue(s, local));
    }
    callback->update(local, dt, progress);
    for (BareEffect& child : e.children) {
        // At top-level time 0 the level-1 child, starting at 0.1, is still skipped.
        if (child.enabled && child.start <= local && local < child.end) {
            bareUpdate(child, local, dt, callbacks);
        }
    }
}

struct BareScript {
    float time = 0, length = 0;
    BareCallbacks callbacks;
    std::vector<BareEffect> effects;

    // Negative times are ignored without moving the clock; time is stored before the length check,
    // so past the end the clock follows t but nothing runs.
    void update(float t) {
        if (t < 0) {
            return;
        }
        const float dt = t - time;
        time = t;
        if (t > length) {
            return;
        }
        for (BareEffect& e : effects) {
            // A step back resets the trigger counts and begin flag of every top-level effect,
            // active or not, provided t is within the length. Each timed call makes one when it
            // restarts at 0 after ending at 49/60.
            if (dt < 0) {
                for (Trigger& trigger : e.triggers) {
                    trigger.mCount = 0;
                }
                e.firstRun = true;
            }
            if (e.enabled && e.start <= t && t < e.end) {
                bareUpdate(e, t, dt, callbacks);
            }
        }
    }
};

}  // namespace

int main() {
    Sink sink;
    Script script = makeScript(sink);
    Sink bareSink;
    BareScript bare;
    // The bare side takes the script's length and one entry per registered name, all pointing at
    // its own sink, so the two sums stay apart.
    bare.length = script.mLength;
    for (const auto& entry : script.mCallbacks) {
        bare.callbacks[entry.first] = &bareSink;
    }
    for (const Effect& e : script.mEffects) {
        bare.effects.push_back(bareCopy(e));
    }

    // One call plays a short stretch from 0: the step back re-arms everything.
    const bench::Figures f = bench::sideBySide(
        9,
        [&] {
            for (int i = 0; i < kUpdatesPerCall; ++i) {
                script.update(float(i) * kStep);
            }
        },
        [&] {
            for (int i = 0; i < kUpdatesPerCall; ++i) {
                bare.update(float(i) * kStep);
            }
        });
    bench::report("Script::update, 100x3 effects", "bare loop",
                  {f.project / kUpdatesPerCall, f.reference / kUpdatesPerCall}, 1.3);
    std::printf("    (100 effects x 3 levels x 40 splines of 8 keys, 4 triggers each; "
                "checksums %s)\n",
                sink.mSum == bareSink.mSum ? "agree" : "DIFFER");
    return 0;
}
