// norvane::script::ScriptLoader: builds the effect tree of a Script from a
// script file (XML: a "script" root holding "effect" elements, which hold
// "trigger", "spline" with "key", and nested "effect" elements).
#ifndef NORVANE_SCR_LOADER_H
#define NORVANE_SCR_LOADER_H

#include "norvane/scr_script.h"  // Script, Effect, Trigger and Spline filled in

#include <string>  // std::string: what stopped a load

namespace norvane {
namespace xml {
class IteratorConst;
}  // namespace xml

namespace script {

// Keeps nothing between loads but what stopped the last one: make one on the
// stack for a load. Every load appends to the script's top-level effects.
class ScriptLoader {
public:
    // Parses `length` bytes at `data` (no terminating zero needed) and appends
    // the effects read to `script`, then recomputes its length. Returns false,
    // with the length unchanged, when the root element is not "script" (nothing
    // is added) or an effect fails to read: then the effects read before the
    // failing one stay. Throws norvane::Exception for XML syntax errors, with
    // the script unchanged, and std::bad_alloc.
    bool loadFromBuffer(const char* data, unsigned length, Script* script);

    // Reads the file at `path` whole and loads it with loadFromBuffer. Returns
    // false when the file cannot be opened or read (a directory included),
    // otherwise loadFromBuffer's result. Throws as loadFromBuffer.
    bool loadFromFile(const char* path, Script* script);

    // Fills `effect` from the "effect" element `element` stands on: its
    // attributes, then all "trigger", then all "spline", then all nested
    // "effect" children, each kind in document order. False when a spline at
    // any depth has no key; the caller then discards the effect. Throws
    // std::bad_alloc only.
    bool readEffect(const xml::IteratorConst& element, Effect& effect);

    // Fills `trigger` from a "trigger" element; a delay of "0.1" when repeat is
    // given without delay. Always true. Throws std::bad_alloc only.
    bool readTrigger(const xml::IteratorConst& element, Trigger& trigger);

    // Fills `spline` from a "spline" element and its "key" children, then
    // prepares it. False when it has no key. Throws std::bad_alloc only.
    bool readSpline(const xml::IteratorConst& element, Spline& spline);

    // What made the last load return false, e.g. `the root element is "demo",
    // not "script"` or `the spline "alpha" has no key (in the effect "grow")`;
    // empty after a load that read everything. Throws nothing.
    const std::string& stopped() const { return mStopped; }

private:
    std::string mStopped;
};

}  // namespace script
}  // namespace norvane

#endif
