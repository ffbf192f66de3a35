// Loads arbitrary bytes as a script file, then plays the result forwards,
// backwards and past its end against callbacks registered under short names.
#include <cstddef>  // size_t of the fuzzer's entry point
#include <cstdint>  // uint8_t of the fuzzer's entry point
#include <string>   // std::string: callback arguments
#include <vector>   // std::vector: walking the effect tree

#include "norvane/exception.h"   // Exception: XML errors are expected
#include "norvane/scr_loader.h"  // ScriptLoader, Script: the code under test

using namespace norvane::script;

namespace {

class Sink : public Callback {
public:
    void trigger(float t, const std::string& name, const std::string& value) override {
        mSum += t + float(name.size() + value.size());
    }
    void spline(float t, const std::string& name, float value) override {
        mSum += t + value + float(name.size());
    }
    void update(float t, float dt, float progress) override { mSum += t + dt + progress; }
    float mSum = 0;
};

// The repetitions a play could fire: a script may ask for billions of them,
// which is work, not a fault; such inputs are loaded but not played.
long long repetitions(const std::vector<Effect>& effects) {
    long long total = 0;
    for (const Effect& e : effects) {
        for (const Trigger& t : e.mTriggers) {
            total += t.mRepeat > 0 ? t.mRepeat : 0;
        }
        total += repetitions(e.mChildren);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sink sink;
    Script script;
    for (const char* name : {"", "a", "b", "fx", "new"}) {
        script.registerCallback(name, &sink);
    }
    ScriptLoader loader;
    try {
        loader.loadFromBuffer(reinterpret_cast<const char*>(data), unsigned(size), &script);
    } catch (const norvane::Exception&) {
        return 0;
    }
    if (repetitions(script.mEffects) > 100000) {
        return 0;
    }
    for (float t : {-1.f, 0.f, 0.5f, 1.f, 2.5f, 1.5f, 7.f, 100.f, 1e9f, 0.25f, 3.f}) {
        script.update(t);
    }
    return 0;
}
