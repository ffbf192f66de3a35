#include "norvane/am_image.h"

#include "norvane/exception.h"  // norvane::Exception: refused writes, null handles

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

int ImageRefCount::release() {
    if (mCount > 0) {
        --mCount;
    }
    if (mObject == nullptr) {
        return 0;
    }
    if (mObject->getManager() != nullptr && mCount == 1) {
        // Only the cache's reference is left: removing the entry frees image
        // and holder, so nothing here may be touched afterwards.
        return mObject->getManager()->removeImage(mObject->getName());
    }
    if (mCount == 0) {
        delete mObject;
        delete this;
        return 0;
    }
    return mCount;
}

Image::Image(std::unique_ptr<ImageObject> object) : mRefCount(new ImageRefCount(object.get())) {
    object.release();
}

Image::Image(const Image& other) : mRefCount(other.mRefCount) {
    if (mRefCount != nullptr) {
        ++mRefCount->mCount;
    }
}

Image& Image::operator=(const Image& other) {
    if (mRefCount != other.mRefCount) {
        // Take the new reference first: letting go of the old image may run
        // its removal from a cache, which must not reach `other`'s holder.
        ImageRefCount* old = mRefCount;
        mRefCount = other.mRefCount;
        if (mRefCount != nullptr) {
            ++mRefCount->mCount;
        }
        if (old != nullptr) {
            old->release();
        }
    }
    return *this;
}

Image::~Image() {
    if (mRefCount != nullptr) {
        mRefCount->release();
        mRefCount = nullptr;
    }
}

ImageObject* Image::operator->() const {
    if (mRefCount == nullptr) {
        throw Exception("Image::operator->() - Attempt to dereference (NULL)ImageObject!");
    }
    return mRefCount->mObject;
}

ImageObject& Image::operator*() const {
    if (mRefCount == nullptr) {
        throw Exception("Image::operator*() Attempt to dereference (NULL)ImageObject!");
    }
    return *mRefCount->mObject;
}

}  // namespace am
}  // namespace norvane
