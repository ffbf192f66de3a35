// vexmoor::Effect, the base of the demonstration's effects, the record Common
// that main hands to them, and their random numbers.
#ifndef VEXMOOR_EFFECT_H
#define VEXMOOR_EFFECT_H

#include <norvane/scr_callback.h>  // script::Callback, the interface the timeline drives

#include <memory>  // std::unique_ptr, the font made for an effect

namespace norvane {
namespace display {
class DisplayGL;
class Font;
}  // namespace display

namespace vexmoor {

// A timeline callback that knows the display it draws on. The display is
// handed over by Vexmoor::addEffect after construction, so a constructor must
// not use it: every use happens in update, inside the frame loop.
class Effect : public script::Callback {
public:
    // The display object; null until the effect is registered. Not owned.
    display::DisplayGL* mDisplay = nullptr;
};

// Makes a font on `display` and loads "font.png" through the display's asset
// manager (on ./data); it stays empty when the display has none yet. Throws
// vexmoor::FileError naming data/font.png when the sheet cannot be read.
std::unique_ptr<display::Font> loadFont(display::DisplayGL* display);

}  // namespace vexmoor
}  // namespace norvane

// A record that main creates once and passes to every effect but Clear;
// nothing reads or writes it.
struct Common {};

// The next value of rand() (never seeded, so every run draws the same
// sequence) scaled to [0, 1]. Throws nothing.
float randomFloat();

#endif
