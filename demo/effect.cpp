#include "effect.h"
#include "file_error.h"  // vexmoor::readingFile: the font's failures name its file

#include <norvane/dis_font.h>  // display::Font

#include <cstdlib>  // rand

float randomFloat() {
#if defined(_WIN32)
    // That platform's rand() stops at 32767.
    return static_cast<float>(std::rand()) / 32767.0f;
#else
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
#endif
}

namespace norvane {
namespace vexmoor {

std::unique_ptr<display::Font> loadFont(display::DisplayGL* display) {
    auto font = std::make_unique<display::Font>(display);
    readingFile("data/font.png", [&font] { font->load("font.png", false); });
    return font;
}

}  // namespace vexmoor
}  // namespace norvane
