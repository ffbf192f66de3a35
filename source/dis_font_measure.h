// The glyph measurement of display::Font: a pure function of the sheet's
// pixels, so that it can be checked without a GL context.
#ifndef NORVANE_DIS_FONT_MEASURE_H
#define NORVANE_DIS_FONT_MEASURE_H

#include "dis_platform.h"  // platform::kInkByte: which byte carries the ink

#include <cstddef>  // std::size_t: pixel offsets

namespace norvane {
namespace display {

// The advance in pixels of the glyph in cell (column, row) of a BGRA sheet
// `sheetWidth` pixels wide, cells being cellWidth × cellHeight pixels: the
// rightmost column holding ink, plus 2; 12 when only the cell's first column
// holds ink, when none does, and for an empty cell. A pixel is ink when the
// lowest bit of its ink byte is set (blue; alpha on Windows). Throws
// nothing.
inline int glyphAdvance(const unsigned char* bgra, int sheetWidth, int column, int row,
                        int cellWidth, int cellHeight) noexcept {
    const int left = column * cellWidth;
    const int top = row * cellHeight;
    // From the right, so that the scan stops at the first inked column.
    for (int d = cellWidth - 1; d >= 0; --d) {
        for (int y = 0; y < cellHeight; ++y) {
            const std::size_t pixel = static_cast<std::size_t>(top + y) * sheetWidth + left + d;
            if ((bgra[pixel * 4 + platform::kInkByte] & 1) != 0) {
                return d > 0 ? d + 2 : 12;
            }
        }
    }
    return 12;
}

}  // namespace display
}  // namespace norvane

#endif
