#include "effect.h"
#include "file_error.h"  // vexmoor::readingFile: the font's failures name its file

#include <norvane/dis_font.h>  // display::Font

namespace norvane {
namespace vexmoor {

std::unique_ptr<display::Font> loadFont(display::DisplayGL* display) {
    auto font = std::make_unique<display::Font>(display);
    readingFile("data/font.png", [&font] { font->load("font.png", false); });
    return font;
}

}  // namespace vexmoor
}  // namespace norvane
