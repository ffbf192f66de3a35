// Texture: one image uploaded as one OpenGL 2D texture.
#include "norvane/dis_texture.h"

#include "dis_platform.h"         // platform::kRefuseSecondInit
#include "dis_texture_scale.h"    // isPowerOfTwo, nextPowerOfTwo, rescaleNearest
#include "norvane/dis_glcheck.h"  // checkGLError, isExtensionSupported
#include "norvane/exception.h"    // norvane::Exception

#include <GL/glext.h>  // GL_BGRA: Windows' gl.h stops at OpenGL 1.1
#include <GL/glu.h>    // gluBuild2DMipmaps

#include <cstdio>  // printf: the rescale warning goes to standard output

namespace norvane {
namespace display {
namespace {

const char* const kSourceFile = "dis_texture.cpp";

}  // namespace

Texture::Texture(DisplayGL* display) : Resource(display) {}

Texture::~Texture() = default;

void Texture::setImage(const am::Image& image, bool mipmap) {
    if (mImage || mInited) {
        throw Exception("Texture already loaded!");
    }
    mImage = image;
    mMipmap = mipmap;
}

void Texture::load(const char* name, bool mipmap) {
    if (mImage) {
        throw Exception("Texture; File already loaded, when loading '%s'", name);
    }
    const am::Image image = loadImage(name);
    try {
        setImage(image, mipmap);
    } catch (const Exception&) {
        throw Exception("Texture; Already loaded, when loading '%s'", name);
    }
}

void Texture::init() {
    if (platform::kRefuseSecondInit && mInited) {
        throw Exception("Texture already inited");
    }
    if (!mImage) {
        throw Exception("No texture loaded!");
    }
    mWidth = mImage->getWidth();
    mHeight = mImage->getHeight();
    int loadWidth = mWidth;
    int loadHeight = mHeight;
    const unsigned char* data = mImage->getData();

    // gluBuild2DMipmaps scales by itself; plain uploads need power-of-two
    // sides unless the extension lifts that.
    std::unique_ptr<unsigned char[]> rescaled;
    if (!mMipmap && !(isPowerOfTwo(mWidth) && isPowerOfTwo(mHeight)) &&
        !isExtensionSupported("GL_ARB_texture_non_power_of_two")) {
        loadWidth = nextPowerOfTwo(mWidth);
        loadHeight = nextPowerOfTwo(mHeight);
        rescaled = rescaleNearest(data, mWidth, mHeight, loadWidth, loadHeight);
        printf("Warning: Manually rescaling picture since ARB_texture_non_power_of_two was not "
               "found\n");
        data = rescaled.get();
    }

    glGenTextures(1, &mTexture);
    checkGLError(kSourceFile, __LINE__, "glGenTextures( 1, &mTexture );");
    glBindTexture(GL_TEXTURE_2D, mTexture);
    checkGLError(kSourceFile, __LINE__, "glBindTexture( target, mTexture );");
    if (mMipmap) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, loadWidth, loadHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                          data);
        checkGLError(kSourceFile, __LINE__,
                     "gluBuild2DMipmaps(target, GL_RGBA, loadWidth, loadHeight, GL_BGRA, "
                     "GL_UNSIGNED_BYTE, data)");
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, loadWidth, loadHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     data);
        checkGLError(kSourceFile, __LINE__,
                     "glTexImage2D(target, 0, GL_RGBA, loadWidth, loadHeight, 0, GL_BGRA,"
                     "GL_UNSIGNED_BYTE, data)");
    }
    rescaled.reset();

    // Linear minifying also for mipmapped textures: their levels are built
    // but not sampled.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    mInited = true;
    glBindTexture(GL_TEXTURE_2D, 0);
    checkGLError(kSourceFile, __LINE__, "glBindTexture(target, 0)");
    // The texture keeps no pixel copy; other handles keep the image alive.
    mImage = am::Image();
}

}  // namespace display
}  // namespace norvane
