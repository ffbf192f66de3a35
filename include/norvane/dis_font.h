// norvane::display::Font: proportional text from a bitmap sheet of 16 x 16
// glyph cells (glyph g in column g % 16, row g / 16, rows from the top).
#ifndef NORVANE_DIS_FONT_H
#define NORVANE_DIS_FONT_H

#include "norvane/dis_resource.h"  // Resource: the base

#include <GL/gl.h>  // GLuint: the sheet's texture name
#include <string>   // std::string: names and texts

namespace norvane {
namespace display {

// A colour, by value.
struct Color {
    float r, g, b, a;
};

// Sizes are normalised device units taken from the window size at load
// time, so a scale of 1 draws glyphs at their pixel size.
class Font : public Resource {
public:
    // An unloaded font for `display` (may be null). Makes no GL call.
    // Throws nothing.
    explicit Font(DisplayGL* display);
    // The GL texture is not deleted.
    ~Font() override;

    // Loads the sheet `name` through the display's asset manager, measures
    // each glyph's ink for its advance (a pixel is ink when the lowest bit of
    // its blue byte is set; of its alpha byte on Windows) and uploads the
    // sheet (needs the GL context). Returns at once, loading nothing, without
    // a display or asset manager. Throws what Resource::loadImage throws.
    void load(const std::string& name, bool mipmap);
    // Draws `text` with its top-left corner at the model-view origin, one
    // blended textured quad per byte, glyphs hanging below y = 0. Draws
    // nothing for a font never loaded. Throws nothing.
    void draw(const std::string& text, float scale, Color color);

private:
    bool mLoaded = false;  // draw reads nothing else until a load succeeded
    int mWidth = 0;
    int mHeight = 0;
    int mCellWidth = 0;
    int mCellHeight = 0;
    float mGlyphWidth[256] = {};
    float mScaleX = 0.0f;
    float mScaleY = 0.0f;
    float mCellU = 0.0625f;
    float mCellV = 0.0625f;
    char* mBuffer = nullptr;  // always null here; freed as an array when set
    GLuint mTexture = 0;
};

}  // namespace display
}  // namespace norvane

#endif
