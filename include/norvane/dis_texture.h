// norvane::display::Texture: one image uploaded as one OpenGL 2D texture,
// rescaled to power-of-two sides where OpenGL needs it.
#ifndef NORVANE_DIS_TEXTURE_H
#define NORVANE_DIS_TEXTURE_H

#include "norvane/am_image.h"      // am::Image: the image waiting for upload
#include "norvane/dis_resource.h"  // Resource: the base

#include <GL/gl.h>  // GLuint: the texture name

namespace norvane {
namespace display {

// Empty, then loaded (setImage or load: an image held), then uploaded
// (init: GL texture made, image released). There is no way back; the GL
// texture lives as long as the GL context.
class Texture : public Resource {
public:
    // A texture with no image; `display` may be null (it then cannot load
    // by name). Makes no GL call. Throws nothing.
    explicit Texture(DisplayGL* display);
    // Releases the held image, if any; the GL texture is not deleted.
    ~Texture() override;

    // Hands an image over for the next upload (an empty handle holds
    // nothing). Throws norvane::Exception "Texture already loaded!" when an
    // image is held or the texture was uploaded.
    void setImage(const am::Image& image, bool mipmap);
    // Loads the image `name` through the display's asset manager and hands
    // it over. Throws norvane::Exception "Texture; File already loaded, when
    // loading '%s'" when an image is held, "Texture; Already loaded, when
    // loading '%s'" when uploaded, and what Resource::loadImage throws.
    void load(const char* name, bool mipmap);
    // Uploads the held image (needs the current GL context) and releases it.
    // Throws norvane::Exception "Texture already inited" when uploaded, and
    // "No texture loaded!" without an image. On Windows an uploaded texture
    // holds no image any more, so a second call throws "No texture loaded!".
    void init();

    // True once uploaded.
    bool mInited = false;
    // The OpenGL texture name; valid once mInited is true.
    GLuint mTexture = 0;
    // The image's size as handed over (before any rescaling); set by init.
    int mWidth = 0;
    int mHeight = 0;

private:
    am::Image mImage;
    bool mMipmap = false;
};

}  // namespace display
}  // namespace norvane

#endif
