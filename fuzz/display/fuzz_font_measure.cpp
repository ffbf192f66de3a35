// The font's glyph measuring on arbitrary sheets: the first two bytes give
// the sheet's width and height (0 to 255 pixels each), the rest its BGRA
// pixels, repeated to fill it. Every glyph is measured as display::Font does,
// in 16 x 16 cells of a sixteenth of each side; every advance must be 12 or
// lie between 3 and the cell's width + 1, and no read may leave the sheet.
#include "dis_font_measure.h"  // display::glyphAdvance
#include "fill_repeating.h"    // fillRepeating: the pixels from the input

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <cstdlib>  // abort
#include <vector>   // the sheet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int width = data[0];
    const int height = data[1];
    // Exactly the sheet's size, so that AddressSanitizer sees any read past it.
    std::vector<unsigned char> sheet(static_cast<std::size_t>(width) * height * 4);
    fillRepeating(sheet, data + 2, size - 2);
    const int cellWidth = width / 16;
    const int cellHeight = height / 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const int advance = norvane::display::glyphAdvance(sheet.data(), width, column, row,
                                                               cellWidth, cellHeight);
            if (advance != 12 && (advance < 3 || advance > cellWidth + 1)) {
                std::abort();
            }
        }
    }
    return 0;
}
