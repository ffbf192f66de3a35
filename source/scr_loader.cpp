#include "norvane/scr_loader.h"

#include <climits>  // INT_MAX, INT_MIN: atoi's range
#include <cstdio>   // fopen and friends for loadFromFile
#include <cstdlib>  // atof, strtol: the number reading of the file format
#include <memory>   // std::unique_ptr closing the file on every path
#include <string>   // std::string: attribute texts
#include <utility>  // std::move into the owning lists
#include <vector>   // std::vector: the file buffer

#include "norvane/xml_iterator.h"  // IteratorConst: walking elements
#include "norvane/xml_parser.h"    // XmlParser: the parsed document

namespace norvane {
namespace script {

namespace {

float readFloat(const std::string& text) {
    return static_cast<float>(std::atof(text.c_str()));
}

// atoi's reading, but an out-of-range number is clamped instead of undefined.
int readInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Scales default to 1 when missing or empty; a written 0 stays 0.
float readScale(const std::string& text) {
    return text.empty() ? 1.f : readFloat(text);
}

// Reads each element that `children` walks into a fresh T appended to `into`;
// stops at the first that fails, which is discarded.
template <typename T, typename TRead>
bool readChildren(xml::IteratorConst children, std::vector<T>& into, TRead read) {
    while (++children) {
        T item;
        if (!read(children, item)) {
            return false;
        }
        into.push_back(std::move(item));
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ScriptLoader::loadFromBuffer(const char* data, unsigned length, Script* script) {
    mStopped.clear();
    xml::XmlParser parser;
    parser.parse(data, length);
    const xml::XmlParser& document = parser;
    const xml::IteratorConst effects = document.getChildren("effect");
    const std::string& root = effects.getNode().mName;
    if (root != "script") {
        mStopped = "the root element is \"" + root + "\", not \"script\"";
        return false;
    }
    // A failed effect leaves the ones before it in place and the length as it was.
    if (!readChildren(effects, script->mEffects,
                      [this](const xml::IteratorConst& e, Effect& effect) {
                          return readEffect(e, effect);
                      })) {
        return false;
    }
    script->computeLength();
    return true;
}

bool ScriptLoader::loadFromFile(const char* path, Script* script) {
    mStopped = "the file cannot be opened or read";  // until the buffer's load says otherwise
    std::vector<char> text;
    {
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "r"));
        if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
            return false;
        }
        const long size = std::ftell(file.get());
        // A directory opens but has no readable size; a file too large for the
        // buffer's length type cannot be handed on whole.
        if (size < 0 || static_cast<unsigned long>(size) > UINT_MAX ||
            std::fseek(file.get(), 0, SEEK_SET) != 0) {
            return false;
        }
        text.resize(static_cast<std::size_t>(size));
        const std::size_t got = std::fread(text.data(), 1, text.size(), file.get());
        if (std::ferror(file.get())) {
            return false;
        }
        text.resize(got);  // the file may have shrunk since it was measured
    }
    return loadFromBuffer(text.data(), static_cast<unsigned>(text.size()), script);
}

bool ScriptLoader::readEffect(const xml::IteratorConst& element, Effect& effect) {
    effect.mName = element->getAttribute("name");
    effect.mEnabled = element->getAttribute("state") != "off";
    effect.mStart = readFloat(element->getAttribute("start"));
    effect.mEnd = readFloat(element->getAttribute("end"));
    // Kinds are read in this order whatever their order in the file.
    readChildren(element.getChildren("trigger"), effect.mTriggers,
                 [this](const xml::IteratorConst& e, Trigger& t) { return readTrigger(e, t); });
    if (!readChildren(
            element.getChildren("spline"), effect.mSplines,
            [this](const xml::IteratorConst& e, Spline& s) { return readSpline(e, s); })) {
        mStopped += " (in the effect \"" + effect.mName + "\")";
        return false;
    }
    return readChildren(
        element.getChildren("effect"), effect.mChildren,
        [this](const xml::IteratorConst& e, Effect& c) { return readEffect(e, c); });
}

bool ScriptLoader::readTrigger(const xml::IteratorConst& element, Trigger& trigger) {
    trigger.mName = element->getAttribute("name");
    trigger.mValue = element->getAttribute("value");
    trigger.mStart = readFloat(element->getAttribute("start"));
    const std::string& repeat = element->getAttribute("repeat");
    if (repeat.empty()) {
        trigger.mRepeat = 1;
        trigger.mDelay = 0;
    } else {
        trigger.mRepeat = readInt(repeat);
        const std::string& delay = element->getAttribute("delay");
        trigger.mDelay = readFloat(delay.empty() ? "0.1" : delay);
    }
    return true;
}

bool ScriptLoader::readSpline(const xml::IteratorConst& element, Spline& spline) {
    spline.mName = element->getAttribute("name");
    spline.mType = element->getAttribute("type");
    spline.mTimeScale = readScale(element->getAttribute("timescale"));
    spline.mValueScale = readScale(element->getAttribute("valuescale"));
    spline.mTimeOffset = readFloat(element->getAttribute("timeoffset"));
    spline.mValueOffset = readFloat(element->getAttribute("valueoffset"));
    xml::IteratorConst key = element.getChildren("key");
    while (++key) {
        spline.mKeys.push_back(
            {readFloat(key->getAttribute("time")), readFloat(key->getAttribute("value"))});
    }
    spline.prepare();
    if (spline.mKeys.empty()) {
        mStopped = "the spline \"" + spline.mName + "\" has no key";
        return false;
    }
    return true;
}

}  // namespace script
}  // namespace norvane
