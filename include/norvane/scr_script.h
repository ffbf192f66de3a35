// norvane::script::Script: the timeline of nested effects with their triggers
// and splines, driven by time and handing its work to registered callbacks.
#ifndef NORVANE_SCR_SCRIPT_H
#define NORVANE_SCR_SCRIPT_H

#include <map>     // std::map: the ordered name-to-callback registry
#include <string>  // std::string: names and trigger values
#include <vector>  // std::vector: the owned effect tree

#include "norvane/scr_callback.h"  // Callback, the receiver of every call
#include "norvane/scr_spline.h"    // Spline, held by value in each effect

namespace norvane {
namespace script {

// A timed event of an effect: repetition k is due at local time
// mStart + k * mDelay, for k from 0 to mRepeat - 1.
struct Trigger {
    int mCount = 0;  // repetitions fired since creation or the last reset
    std::string mName = "new";
    std::string mValue;
    float mStart = 0;
    int mRepeat = 1;
    float mDelay = 0;
};

// One entry of the timeline, active while enabled and mStart <= parent time <
// mEnd. Owns its nested effects, triggers and splines.
class Effect {
public:
    using Callbacks = std::map<std::string, Callback*>;

    // One update of this effect, which the caller has found active at `time`
    // (its parent's time): begin when due, due triggers, one call per spline,
    // update, then the active nested effects in this effect's local time. Does
    // nothing, nested effects included, when mName has no callback. Allocates
    // nothing; throws only what the callbacks throw.
    void update(const float& time, float dt, Callbacks& callbacks);

    // Re-arms this effect's own triggers and its begin; nested effects keep
    // their state. Throws nothing.
    void reset();

    // Fires, in order and each with localTime, every trigger repetition due at
    // localTime that has not fired yet. Throws only what the callback throws.
    void fireTriggers(float localTime, Callback* callback);

    std::string mName = "new";  // the callback's name, matched exactly
    bool mEnabled = false;
    float mStart = 0;       // in the parent's time
    float mEnd = 0;         // exclusive; an end not after the start is never active
    bool mFirstRun = true;  // begin is still due
    std::vector<Effect> mChildren;
    std::vector<Trigger> mTriggers;
    std::vector<Spline> mSplines;
};

// The timeline: owns its top-level effects (and through them the whole tree);
// the registered callbacks are borrowed and must outlive the updates that can
// reach them.
class Script {
public:
    // Registers the callback under an effect name, replacing an earlier one; a
    // null callback removes the registration, so effects of that name are
    // skipped. Takes effect at the next update. Throws std::bad_alloc only.
    void registerCallback(const std::string& effectName, Callback* callback);

    // Advances to `time` (seconds) and drives the active effects. A negative
    // time changes nothing. A time below the last non-negative one is a step
    // backwards and re-arms every top-level effect. Returns false, re-arming
    // and updating nothing (but still storing the time), when time is beyond
    // mLength; true otherwise. Allocates nothing; throws only what the
    // callbacks throw.
    bool update(const float& time);

    // Sets mLength to the latest end among the top-level effects (0 when there
    // is none later than 0). Call it after appending effects. Throws nothing.
    void computeLength();

    float mTime = 0;               // the last time given that was not negative
    float mLength = 0;             // as last computed by computeLength()
    Effect::Callbacks mCallbacks;  // not owned
    std::vector<Effect> mEffects;  // the top-level effects, appended in order
};

}  // namespace script
}  // namespace norvane

#endif
