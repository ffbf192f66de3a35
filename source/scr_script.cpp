#include "norvane/scr_script.h"

namespace norvane {
namespace script {

namespace {

bool isActive(const Effect& effect, float time) {
    return effect.mEnabled && effect.mStart <= time && time < effect.mEnd;
}

}  // namespace

void Effect::update(const float& time, float dt, Callbacks& callbacks) {
    const float progress = (time - mStart) / (mEnd - mStart);
    const auto found = callbacks.find(mName);
    if (found == callbacks.end()) {
        return;
    }
    Callback* callback = found->second;
    if (mFirstRun) {
        callback->begin();
        mFirstRun = false;
    }
    const float local = time - mStart;
    fireTriggers(local, callback);
    for (const Spline& spline : mSplines) {
        spline.apply(callback, local);
    }
    callback->update(local, dt, progress);
    for (Effect& child : mChildren) {
        if (isActive(child, local)) {
            child.update(local, dt, callbacks);
        }
    }
}

void Effect::reset() {
    for (Trigger& trigger : mTriggers) {
        trigger.mCount = 0;
    }
    mFirstRun = true;
}

void Effect::fireTriggers(float localTime, Callback* callback) {
    for (Trigger& trigger : mTriggers) {
        // Repetitions skipped by a jump fire late, all in this call.
        while (trigger.mCount < trigger.mRepeat &&
               trigger.mStart + trigger.mCount * trigger.mDelay <= localTime) {
            callback->trigger(localTime, trigger.mName, trigger.mValue);
            ++trigger.mCount;
        }
    }
}

void Script::registerCallback(const std::string& effectName, Callback* callback) {
    // A null entry would be called through; no entry means the effect is skipped.
    if (callback == nullptr) {
        mCallbacks.erase(effectName);
    } else {
        mCallbacks[effectName] = callback;
    }
}

bool Script::update(const float& time) {
    if (time < 0) {
        return true;
    }
    const float dt = time - mTime;
    // Stored before the length test: a time beyond the length still counts, so
    // coming back from it is a step backwards.
    mTime = time;
    if (time > mLength) {
        return false;
    }
    for (Effect& effect : mEffects) {
        if (dt < 0) {
            effect.reset();
        }
        if (isActive(effect, time)) {
            effect.update(time, dt, mCallbacks);
        }
    }
    return true;
}

void Script::computeLength() {
    mLength = 0;
    for (const Effect& effect : mEffects) {
        if (effect.mEnd > mLength) {
            mLength = effect.mEnd;
        }
    }
}

}  // namespace script
}  // namespace norvane
