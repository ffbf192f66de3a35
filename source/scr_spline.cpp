#include "norvane/scr_spline.h"

#include <cstddef>  // std::size_t for key indices

#include "norvane/scr_callback.h"  // Callback::spline, called by apply()

namespace norvane {
namespace script {

namespace {

using Curve = Spline::Curve;

// The type text is matched exactly; anything unknown, empty included, is smooth.
Curve curveOf(const std::string& type) {
    if (type == "square") {
        return Curve::Square;
    }
    if (type == "linear") {
        return Curve::Linear;
    }
    if (type == "bezier") {
        return Curve::Bezier;
    }
    return Curve::Smooth;
}

// Where u lies between two keys: 0 at the first, 1 at the second.
float along(const Spline::Key& from, const Spline::Key& to, float u) {
    return (u - from.mTime) / (to.mTime - from.mTime);
}

float linear(const Spline::Key& from, const Spline::Key& to, float u) {
    const float s = along(from, to, u);
    return from.mValue + s * (to.mValue - from.mValue);
}

// Quadratic Bezier through keys[b] and keys[b + 2], keys[b + 1] the control point.
float bezier(const Spline::Key* k, float u) {
    const float s = (u - k[0].mTime) / (k[2].mTime - k[0].mTime);
    const float r = 1 - s;
    return r * r * k[0].mValue + 2 * s * r * k[1].mValue + s * s * k[2].mValue;
}

// Cubic Hermite in the segment parameter; tangents are per unit of s.
float hermite(const Spline::Key& from, const Spline::Key& to, float u) {
    const float s = along(from, to, u);
    const float a = from.mValue, c = to.mValue, p = from.mTangent, q = to.mTangent;
    return a + p * s + (3 * (c - a) - 2 * p - q) * s * s + (2 * (a - c) + p + q) * s * s * s;
}

}  // namespace

void Spline::prepare() {
    mCurve = curveOf(mType);
    const std::size_t n = mKeys.size();
    if (mCurve != Curve::Smooth || n == 0) {
        return;
    }
    if (n == 1) {
        mKeys[0].mTangent = 0;
        return;
    }
    mKeys[0].mTangent = mKeys[1].mValue - mKeys[0].mValue;
    mKeys[n - 1].mTangent = mKeys[n - 1].mValue - mKeys[n - 2].mValue;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Key& prev = mKeys[i - 1];
        const Key& next = mKeys[i + 1];
        Key& key = mKeys[i];
        // Each neighbouring slope weighted by the length of the other interval.
        key.mTangent = ((key.mTime - prev.mTime) * (next.mValue - key.mValue) +
                        (next.mTime - key.mTime) * (key.mValue - prev.mValue)) /
                       (next.mTime - prev.mTime);
    }
}

float Spline::getValue(float time) const {
    const std::size_t n = mKeys.size();
    if (n == 0) {
        return mValueOffset;
    }
    const float u = (time - mTimeOffset) / mTimeScale;
    // Keys need not be sorted: the segment is the last key that u lies after.
    std::size_t seg = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (u > mKeys[i].mTime) {
            seg = i;
        }
    }
    const Key* k = mKeys.data();
    float g;
    if (u < k[0].mTime || seg == n - 1) {
        g = k[seg].mValue;
    } else {
        switch (mCurve != Curve::Unresolved ? mCurve : curveOf(mType)) {
        case Curve::Square:
            g = k[seg].mValue;
            break;
        case Curve::Linear:
            g = linear(k[seg], k[seg + 1], u);
            break;
        case Curve::Bezier:
            // The last interval is linear; otherwise the quadratic that starts at
            // the even key at or before seg.
            g = seg == n - 2 ? linear(k[seg], k[seg + 1], u)
                             : bezier(k + (seg & ~std::size_t(1)), u);
            break;
        default:
            g = hermite(k[seg], k[seg + 1], u);
            break;
        }
    }
    return g * mValueScale + mValueOffset;
}

void Spline::apply(Callback* callback, float localTime) const {
    callback->spline(localTime, mName, getValue(localTime));
}

}  // namespace script
}  // namespace norvane
