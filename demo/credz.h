// Credz: five credit lines at the lower left, each revealed a character at a
// time by its own trigger.
#ifndef VEXMOOR_CREDZ_H
#define VEXMOOR_CREDZ_H

#include "effect.h"  // vexmoor::Effect, the base; Common

#include <norvane/dis_font.h>  // display::Font: the lines' font

#include <array>    // std::array: the five lines
#include <cstdint>  // std::uint8_t: the revealed counts
#include <memory>   // std::unique_ptr: the font, made on the first update
#include <string>   // std::string: the texts

// Registered as "credz". Triggers "0" to "4" each reveal one more character
// of their line; revealed text stays for the rest of the run.
class Credz : public norvane::vexmoor::Effect {
public:
    // One credit line.
    struct Line {
        std::uint8_t shown = 0;  // characters revealed so far
        std::string text;        // the whole line; empty until the first update
    };

    static constexpr int kLines = 5;

    // Five empty lines, no font; touches neither GL nor the display. `common`
    // is stored only. Throws nothing.
    explicit Credz(Common* common);
    ~Credz() override;

    // Trigger "0" to "4": one more character of that line, up to its length.
    // Other names are ignored. Throws nothing.
    void trigger(float localTime, const std::string& name, const std::string& value) override;
    // Loads "font.png" and fills the lines on the first call (never again,
    // even when the display had no asset manager yet), then draws the revealed
    // text. Needs the GL context. Throws norvane::Exception from Font::load
    // when font.png cannot be read or decoded.
    void update(float localTime, float dt, float progress) override;

    // The lines, for inspection.
    const std::array<Line, kLines>& lines() const { return mLines; }

private:
    Common* mCommon;
    std::unique_ptr<norvane::display::Font> mFont;
    int mFontLoaded = 0;
    std::array<Line, kLines> mLines;
};

#endif
