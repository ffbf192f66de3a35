// The cost of one Script::update on a large timeline: 100 top-level effects,
// each with 3 nested effects, 10 triggers and 10 splines of 50 keys, all of
// them active, so every update walks the whole tree.
#include <chrono>  // steady_clock: wall time of the timed loop
#include <cstdio>  // printf: the result line
#include <string>  // std::string: names

#include "norvane/scr_script.h"  // Script, the timeline measured

using namespace norvane::script;

namespace {

// Folds every argument into a sum so the calls cannot be optimised away.
class Sink : public Callback {
public:
    void trigger(float t, const std::string& name, const std::string&) override {
        mSum += t + float(name.size());
    }
    void spline(float, const std::string&, float value) override { mSum += value; }
    void update(float t, float dt, float progress) override { mSum += t + dt + progress; }
    float mSum = 0;
};

Effect makeEffect(const std::string& name, float start, float end) {
    Effect e;
    e.mName = name;
    e.mEnabled = true;
    e.mStart = start;
    e.mEnd = end;
    return e;
}

Script makeScript(Sink& sink) {
    const char* types[] = {"square", "linear", "bezier", "smooth"};
    Script script;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "effect" + std::to_string(i % 7);
        script.registerCallback(name, &sink);
        Effect e = makeEffect(name, 0, 1000);
        for (int n = 0; n < 3; ++n) {
            e.mChildren.push_back(makeEffect(name, 0, 1000));
        }
        for (int t = 0; t < 10; ++t) {
            Trigger trigger;
            trigger.mName = "trigger";
            trigger.mStart = float(t);
            trigger.mRepeat = 1000;
            trigger.mDelay = 1;
            e.mTriggers.push_back(trigger);
        }
        for (int s = 0; s < 10; ++s) {
            Spline spline;
            spline.mName = "spline" + std::to_string(s);
            spline.mType = types[s % 4];
            for (int k = 0; k < 50; ++k) {
                spline.mKeys.push_back({k * 20.f, float((k * 37) % 11)});
            }
            spline.prepare();
            e.mSplines.push_back(spline);
        }
        script.mEffects.push_back(e);
    }
    script.computeLength();
    return script;
}

}  // namespace

int main() {
    Sink sink;
    Script script = makeScript(sink);
    const int updates = 20000;
    const float step = 1.f / 60;  // one frame at 60 Hz: 333 seconds in all
    for (int i = 0; i < 100; ++i) {
        script.update(i * step);  // warm-up
    }
    script.update(0);  // a step back re-arms everything; start clean
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < updates; ++i) {
        script.update(i * step);
    }
    const auto end = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(end - begin).count() / updates;
    std::printf("Script::update, 100 effects x (3 nested, 10 triggers, 10 splines x 50 keys): "
                "%.0f ns per update (checksum %g)\n",
                ns, double(sink.mSum));
    return 0;
}
