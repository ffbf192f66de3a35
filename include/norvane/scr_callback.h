// norvane::script::Callback: the interface through which the timeline drives
// whatever is registered under an effect's name.
#ifndef NORVANE_SCR_CALLBACK_H
#define NORVANE_SCR_CALLBACK_H

#include <string>  // std::string: trigger and spline names and values

namespace norvane {
namespace script {

// Receives the calls for every active effect of its name. The timeline never
// creates, copies or deletes a callback; whoever registers one keeps it alive.
// No operation may throw into the timeline.
class Callback {
public:
    virtual ~Callback() {}

    // First update of the effect, and again after a step backwards in time
    // (top-level effects only). Does nothing by default.
    virtual void begin() {}

    // One due repetition of a trigger. name and value are valid only during
    // the call. Does nothing by default.
    virtual void trigger(float /*localTime*/, const std::string& /*name*/,
                         const std::string& /*value*/) {}

    // The value of one spline at the effect's local time, already scaled and
    // offset. name is valid only during the call. Does nothing by default.
    virtual void spline(float /*localTime*/, const std::string& /*name*/, float /*value*/) {}

    // One frame of the effect: localTime is the seconds since its start, dt the
    // change of script time since the last update (negative after a step
    // backwards), progress runs from 0 at its start towards 1 at its end.
    virtual void update(float localTime, float dt, float progress) = 0;
};

}  // namespace script
}  // namespace norvane

#endif
