// Font: glyph measurement, the sheet's upload and text as textured quads.
#include "norvane/dis_font.h"

#include "dis_font_measure.h"     // glyphAdvance: the ink scan
#include "norvane/dis_display.h"  // DisplayGL::getMode, checkGLError
#include "norvane/am_image.h"     // am::Image: the sheet

#include <GL/glext.h>  // GL_BGRA: Windows' gl.h stops at OpenGL 1.1
#include <GL/glu.h>    // gluBuild2DMipmaps

namespace norvane {
namespace display {

namespace {
const char* const kSourceFile = "dis_font.cpp";
}  // namespace

Font::Font(DisplayGL* display) : Resource(display) {}

Font::~Font() {
    delete[] mBuffer;
}

// Returns without change when files can't be loaded. Otherwise it reads the sheet, splits it into
// a 16 × 16 grid of cells, measures each glyph's advance and uploads the pixels as a texture.
void Font::load(const std::string& name, bool mipmap) {
    if (!canLoadFiles()) {
        return;
    }
    delete[] mBuffer;
    mBuffer = nullptr;

    const am::Image image = loadImage(name);
    mWidth = image->getWidth();
    mHeight = image->getHeight();
    // A 256-pixel sheet gives 16-pixel cells, each 1/16 = 0.0625 of the texture across and down.
    mCellWidth = mWidth / 16;
    mCellHeight = mHeight / 16;
    mCellU = 0.0625f;
    mCellV = 0.0625f;
    const WindowMode& mode = mDisplay->getMode();
    // Pixels become draw units at 2 / width, so an 800-pixel-wide window gives 0.0025 per pixel
    // and its full width spans 2.
    mScaleX = 2.0f / static_cast<float>(mode.width);
    mScaleY = 2.0f / static_cast<float>(mode.height);

    const unsigned char* pixels = image->getData();
    // Glyph codes run row by row, so code 65 sits in column 1, row 4. An advance of 11 pixels
    // becomes 0.0275 in an 800-pixel window.
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const int advance = glyphAdvance(pixels, mWidth, i, j, mCellWidth, mCellHeight);
            mGlyphWidth[16 * j + i] = static_cast<float>(advance) * mScaleX;
        }
    }

    glGenTextures(1, &mTexture);
    checkGLError(kSourceFile, __LINE__, "glGenTextures( 1, &mTexture );");
    glBindTexture(GL_TEXTURE_2D, mTexture);
    checkGLError(kSourceFile, __LINE__, "glBindTexture( GL_TEXTURE_2D, mTexture );");
    // The pixels are BGRA and are stored as RGBA. With mipmap, GLU builds the whole level chain,
    // rescaling to power-of-two sizes where needed; otherwise only level 0 is set.
    if (mipmap) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                          pixels);
        checkGLError(kSourceFile, __LINE__,
                     "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, mWidth, mHeight, GL_BGRA, "
                     "GL_UNSIGNED_BYTE, image->getData() );");
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels);
        checkGLError(kSourceFile, __LINE__,
                     "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_BGRA, "
                     "GL_UNSIGNED_BYTE, image->getData() );");
    }
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    checkGLError(kSourceFile, __LINE__,
                 "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);");
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    checkGLError(kSourceFile, __LINE__,
                 "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);");
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    checkGLError(kSourceFile, __LINE__,
                 "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);");
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    checkGLError(kSourceFile, __LINE__,
                 "glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)");
    // Set last, so if loading the image throws, draw still sees the font's earlier state.
    mLoaded = true;
}

// Draws in the current coordinates, with the text's top-left corner at the origin and the quads
// reaching down to -height. Each character code picks its cell by code % 16 and code / 16.
// Texturing and blending are switched off again at the end.
void Font::draw(const std::string& text, float scale, Color color) {
    if (!mLoaded) {
        return;  // no sizes, widths or texture to draw with
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    checkGLError(kSourceFile, __LINE__, "glBindTexture(GL_TEXTURE_2D, mTexture);");
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);

    const float rgba[4] = {color.r, color.g, color.b, color.a};
    // Every quad is a whole cell; only the pen's advance is proportional.
    const float height = scale * (static_cast<float>(mCellHeight) * mScaleY);
    const float cellWidth = static_cast<float>(mCellWidth) * mScaleX * scale;
    float pen = 0.0f;
    for (const char c : text) {
        const unsigned char g = static_cast<unsigned char>(c);
        glColor4fv(rgba);
        const float left = static_cast<float>(g % 16) * mCellU;
        const float right = mCellU + left;
        const float top = static_cast<float>(g / 16) * mCellV;
        const float bottom = mCellV + top;
        const float edge = pen + cellWidth;
        glTexCoord2f(left, bottom);
        glVertex3f(pen, -height, 0.0f);
        glTexCoord2f(right, bottom);
        glVertex3f(edge, -height, 0.0f);
        glTexCoord2f(right, top);
        glVertex3f(edge, 0.0f, 0.0f);
        glTexCoord2f(left, top);
        glVertex3f(pen, 0.0f, 0.0f);
        // The pen moves by the glyph's measured width, not the quad's. At scale 1 in an 800-pixel
        // window, 16-pixel cells make quads 0.04 wide while an 11-pixel advance moves 0.0275, so
        // the next quad overlaps this one's empty right side.
        pen += scale * mGlyphWidth[g];
    }

    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace display
}  // namespace norvane
