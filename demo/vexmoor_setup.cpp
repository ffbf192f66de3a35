// The settings: setup.local.xml, else setup.xml, read at start; setup.local.xml
// rewritten at an orderly exit.
#include "vexmoor.h"
#include "file_error.h"  // vexmoor::FileError, readingFile: failures name their file

#include <norvane/am_file.h>     // am::FileStructure, am::TSmartPtr: files by name
#include <norvane/exception.h>   // norvane::Exception for missing files
#include <norvane/scr_loader.h>  // script::ScriptLoader: the timeline from the script file
#include <norvane/xml_parser.h>  // xml::XmlParser, its cursors and writer

#include <cstdio>   // snprintf: "%.2f" numbers; fprintf: warnings on stderr
#include <cstdlib>  // atof, strtol
#include <cstring>  // memcpy into the record written back

namespace norvane {
namespace vexmoor {

namespace {

using File = am::TSmartPtr<am::FileStructure>;

const char* const kLocalSetup = "setup.local.xml";

// Calls visit with the tag of every child of the root named `name`, in
// document order.
template <typename TVisit>
void forEachElement(xml::XmlParser& document, const char* name, TVisit visit) {
    xml::XmlParser::Iterator it = document.getChildren(name);
    while (++it) {
        visit(*it.operator->());
    }
}

// Parses a settings file, naming it in what the parser throws.
void parseSettings(xml::XmlParser& document, const File& file) {
    readingFile(file->mName,
                [&] { document.parse(file->mData, static_cast<std::uint32_t>(file->mSize)); });
}

bool isDemo(xml::XmlParser& document) {
    return document.getChildren("").getNode().mName == "demo";
}

int readInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

}  // namespace

void Vexmoor::loadSetup() {
    if (mSetupLoaded) {
        return;
    }
    mAssetManager.addArchive("./");
    File file = mAssetManager.loadFile(kLocalSetup, -1);
    if (!file) {
        file = mAssetManager.loadFile("setup.xml", -1);
    }
    if (!file) {
        throw FileError(Exception("[Vexmoor] Could not load 'setup.xml'"), "setup.xml");
    }
    xml::XmlParser document;
    parseSettings(document, file);
    if (!isDemo(document)) {
        return;
    }

    forEachElement(document, "time", [this](const xml::XmlTag& tag) {
        mStart = static_cast<float>(std::atof(tag.getAttribute("start").c_str()));
        if (tag.getAttribute("loop") == "on") {
            mLoop = true;
        }
    });

    mFullscreen = false;
    forEachElement(document, "display", [this](const xml::XmlTag& tag) {
        mWidth = readInt(tag.getAttribute("width"));
        mHeight = readInt(tag.getAttribute("height"));
        if (tag.getAttribute("fullscreen") == "on") {
            mFullscreen = true;
        }
        mTitle = tag.getAttribute("title");
        mHasDisplay = true;
    });
    if (mHasDisplay) {
        openDisplay(mWidth, mHeight, mFullscreen, mTitle);
    }

    forEachElement(document, "music", [this](const xml::XmlTag& tag) {
        const std::string& mute = tag.getAttribute("mute");
        if (mute == "on") {
            mMute = true;
        } else if (mute == "nosound") {
            mNoSound = true;
        }
        loadMusic(tag.getAttribute("filename").c_str());
    });

    forEachElement(document, "osd", [this](const xml::XmlTag& tag) {
        if (tag.getAttribute("show") != "on") {
            mOsdShow = false;
        }
        const std::string& location = tag.getAttribute("location");
        mOsdLocation = location == "middle" ? 1 : location == "bottom" ? 2 : 0;
        mOsdDelay = static_cast<float>(std::atof(tag.getAttribute("delay").c_str()));
        if (mOsdDelay == 0.0f) {
            mOsdDelay = 2.0f;
        }
    });

    forEachElement(document, "script", [this](const xml::XmlTag& tag) {
        mScriptFilename = tag.getAttribute("filename");
        const char* name = mScriptFilename.c_str();
        script::ScriptLoader loader;
        const bool whole = readingFile(mScriptFilename, [&] {
            File script = mAssetManager.loadFile(mScriptFilename, -1);
            if (!script) {
                throw Exception("[Vexmoor] Could not find the script: '%s'", name);
            }
            return loader.loadFromBuffer(script->mData, static_cast<unsigned>(script->mSize),
                                         &mScript);
        });
        // The show runs with what was read; the user learns what is missing.
        if (!whole) {
            std::fprintf(stderr, "mirelon: %s: read only in part: %s\n", name,
                         loader.stopped().c_str());
        }
    });

    mSetupLoaded = true;
}

void Vexmoor::saveSetup() {
    File file = mAssetManager.loadFile(kLocalSetup, -1);
    if (!file) {
        return;
    }
    xml::XmlParser document;
    parseSettings(document, file);
    if (!isDemo(document)) {
        return;
    }

    const std::string start = twoDecimals(mStart);
    const char* loop = mLoop ? "on" : "off";
    xml::XmlParser::Iterator time = document.getChildren("time");
    if (++time) {
        time->setAttribute("start", start);
        time->setAttribute("loop", loop);
    } else {
        // A cursor that found nothing inserts in front of the root's children.
        xml::XmlTag tag;
        tag.setName("time");
        tag.setAttribute("start", start);
        tag.setAttribute("loop", loop);
        time.insert(tag);
    }

    forEachElement(document, "music", [this](xml::XmlTag& tag) {
        tag.setAttribute("mute", mNoSound ? "nosound" : mMute ? "on" : "off");
    });

    forEachElement(document, "osd", [this](xml::XmlTag& tag) {
        static const char* const kLocations[] = {"top", "middle", "bottom"};
        tag.setAttribute("show", mOsdShow ? "on" : "off");
        tag.setAttribute("location",
                         kLocations[mOsdLocation >= 0 && mOsdLocation <= 2 ? mOsdLocation : 0]);
        tag.setAttribute("delay", twoDecimals(mOsdDelay));
    });

    std::string text;
    document.toString(text, "\t");
    auto* record = new am::FileStructure;
    File out(record);
    record->mName = kLocalSetup;
    record->mSize = static_cast<int>(text.size());
    record->mData = new char[text.size()];
    std::memcpy(record->mData, text.data(), text.size());
    // The old file stays as it was; the user must learn that the changes are lost.
    if (!mAssetManager.writeFile(out, -1)) {
        std::fprintf(stderr, "mirelon: %s: could not save the settings\n", kLocalSetup);
    }
}

}  // namespace vexmoor
}  // namespace norvane
