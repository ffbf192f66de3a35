#include "norvane/am_image.h"

#include "norvane/exception.h"  // norvane::Exception: refused write access

#include <utility>  // std::move: handing over the pixel buffer

namespace norvane {
namespace am {

ImageObject::ImageObject(ImageManager* manager, const std::string& name)
    : mName(name), mManager(manager) {}

ImageObject::~ImageObject() = default;

unsigned char* ImageObject::getWriteData(int& width, int& height) {
    if (mManager != nullptr) {
        throw Exception("ImageObbject::getWriteData, Access not allowed!");
    }
    width = mWidth;
    height = mHeight;
    return mData.get();
}

void ImageObject::setData(std::unique_ptr<unsigned char[]> pixels, int width, int height) {
    mWidth = 0;
    mHeight = 0;
    mData = std::move(pixels);
    mWidth = width;
    mHeight = height;
}

}  // namespace am
}  // namespace norvane
