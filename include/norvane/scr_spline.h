// norvane::script::Spline: a named parameter curve of a timeline effect.
#ifndef NORVANE_SCR_SPLINE_H
#define NORVANE_SCR_SPLINE_H

#include <string>  // std::string: name and curve type
#include <vector>  // std::vector: the owned keys

namespace norvane {
namespace script {

class Callback;

// Keys (time, value) joined by a curve of type "square", "linear", "bezier" or,
// for every other type text, "smooth" (cubic Hermite). The curve can be moved
// and scaled in time and scaled and offset in value without touching its keys.
class Spline {
public:
    // One key on the spline's own time axis.
    struct Key {
        float mTime = 0;
        float mValue = 0;    // before value scale and offset
        float mTangent = 0;  // slope per unit of segment parameter; set by prepare()
    };

    // Resolves the curve that mType names and sets the key tangents that the
    // "smooth" curve needs; call it after the last key is added and whenever
    // the keys or the type change. Throws nothing.
    void prepare();

    // The value at an effect-local time: keys looked up at
    // (time - mTimeOffset) / mTimeScale, then scaled by mValueScale and offset by
    // mValueOffset; held flat before the first and after the last key. Without
    // keys, mValueOffset. Changes nothing, allocates nothing, throws nothing.
    float getValue(float time) const;

    // Hands getValue(localTime) to the callback's spline() under mName, with
    // localTime itself as the time. Throws only what the callback throws.
    void apply(Callback* callback, float localTime) const;

    std::string mName = "new";
    std::string mType = "smooth";  // compared exactly: "Linear" is "smooth"
    std::vector<Key> mKeys;        // in the order added; never sorted
    float mTimeOffset = 0;
    float mValueOffset = 0;
    float mValueScale = 1;
    float mTimeScale = 1;

    // The curves mType can name; every unknown type text is Smooth.
    enum class Curve : unsigned char { Unresolved, Square, Linear, Bezier, Smooth };

private:
    // mType as prepare() resolved it, so that evaluating compares no strings.
    // Until the first prepare(), getValue() reads mType itself.
    Curve mCurve = Curve::Unresolved;
};

}  // namespace script
}  // namespace norvane

#endif
