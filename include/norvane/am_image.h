// norvane::am images: the decoded image object, the counted handles that
// share it, and the image manager that decodes and caches images by name.
#ifndef NORVANE_AM_IMAGE_H
#define NORVANE_AM_IMAGE_H

#include "norvane/am_file.h"  // FileStructure, TSmartPtr: encoded image files

#include <map>     // std::map: the cache and the codec registry
#include <memory>  // std::unique_ptr: the pixel buffer, the codecs
#include <string>  // std::string: image names

namespace norvane {
namespace am {

class ImageCodec;
class ImageManager;

// One decoded image: a name, a size and 32-bit pixels in the byte order blue,
// green, red, alpha, rows from top to bottom without gaps.
class ImageObject {
public:
    // A new image without pixels, cached by `manager` (null: uncached).
    ImageObject(ImageManager* manager, const std::string& name);
    ~ImageObject();
    ImageObject(const ImageObject&) = delete;
    ImageObject& operator=(const ImageObject&) = delete;

    // The pixels (width × height × 4 bytes, BGRA), or null before a decode.
    const unsigned char* getData() const { return mData.get(); }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    // The name exactly as it was loaded.
    const std::string& getName() const { return mName; }
    // The image manager whose cache holds this image; null when none does.
    ImageManager* getManager() const { return mManager; }

    // Gives the size and the pixels for writing. Throws norvane::Exception
    // "ImageObbject::getWriteData, Access not allowed!" when the image belongs
    // to an image manager: cached images may be shared and are never written.
    unsigned char* getWriteData(int& width, int& height);

    // Replaces the pixels (freeing the old ones) with `pixels`, which must hold
    // width × height × 4 bytes; the image takes ownership.
    void setData(std::unique_ptr<unsigned char[]> pixels, int width, int height);

private:
    friend class ImageManager;  // detaches its images when it clears its cache

    std::string mName;
    ImageManager* mManager;
    int mWidth = 0;
    int mHeight = 0;
    std::unique_ptr<unsigned char[]> mData;
};

// The counted holder that all handles to one image share. Its count is
// plain int arithmetic: main thread only.
class ImageRefCount {
public:
    // A holder of `object` (owned) with count 1.
    explicit ImageRefCount(ImageObject* object) : mObject(object), mCount(1) {}

    // Drops one reference and returns the references left. When only the
    // cache's own is left, the image is removed from its manager's cache and
    // freed; when none is left, image and holder are freed. After a result of
    // 0 the holder may be gone. Throws nothing while the cache is consistent.
    int release();

    ImageObject* mObject;  // the image, owned
    int mCount;            // handles sharing this holder, the cache's included
};

// A counted handle to a shared image, or a null handle.
class Image {
public:
    Image() = default;
    // A handle to a new holder of `object` with count 1. Throws
    // std::bad_alloc (the object is then freed).
    explicit Image(std::unique_ptr<ImageObject> object);
    // Shares the other handle's image. Throws nothing.
    Image(const Image& other);
    // Shares the other handle's image and lets go of this one's; nothing
    // changes when both already share one holder. Throws nothing.
    Image& operator=(const Image& other);
    // Lets go of the image. Throws nothing.
    ~Image();

    // The image. Throws norvane::Exception "Image::operator->() - Attempt to
    // dereference (NULL)ImageObject!" on a null handle.
    ImageObject* operator->() const;
    // The image. Throws norvane::Exception "Image::operator*() Attempt to
    // dereference (NULL)ImageObject!" on a null handle.
    ImageObject& operator*() const;
    // True when the handle holds an image.
    explicit operator bool() const { return mRefCount != nullptr; }
    // The number of handles that share this image (0 for a null handle).
    int getCount() const { return mRefCount ? mRefCount->mCount : 0; }

private:
    ImageRefCount* mRefCount = nullptr;
};

// Decodes image files through codecs chosen by the name's extension and
// caches the images by name. The cache never keeps an image alive by itself:
// an image leaves it when the last handle outside the cache lets go.
class ImageManager {
public:
    // Registers the codecs "png", "jpg" and "tga".
    ImageManager();
    // Deletes the codecs and detaches the cached images (clearImages);
    // images held elsewhere stay valid.
    ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // The image named `name`: the cached one unless `noCache`, otherwise
    // decoded from `file` (which must not be empty) by the codec of the
    // name's extension (any letter case) and, unless `noCache`, cached under
    // exactly `name`. Never null. Throws norvane::Exception
    // "ImageManager::loadImage, No decoder found for %s" for an extension
    // without codec, and the codec's own exception when decoding fails; the
    // cache is then unchanged.
    Image loadImage(const std::string& name, TSmartPtr<FileStructure> file, bool noCache);

    // The cached image under exactly `name`, or a null handle. Throws nothing.
    Image findImage(const std::string& name);

    // The text after the last '.' of `name`, or "" when there is none.
    static std::string extensionOf(const std::string& name);

    // Drops the cache's reference to `name`; called by ImageRefCount::release
    // only. Returns 0. Throws norvane::Exception "ImageManager::removeImage,
    // Image %s not found!" when the name is not cached.
    int removeImage(const std::string& name);

    // Detaches every cached image from this manager and empties the cache:
    // images held elsewhere live on uncached. Throws nothing.
    void clearImages();

    // `image` encoded by the codec of the name's extension into a record
    // named `name`; empty when no codec for the extension can encode it or
    // encoding fails. Throws norvane::Exception "Image::operator*() Attempt
    // to dereference (NULL)ImageObject!" for a null handle, and
    // "ImageObbject::getWriteData, Access not allowed!" for a cached image.
    TSmartPtr<FileStructure> encodeImage(const std::string& name, Image image);

private:
    // The codec registered for the extension of `name`, or null.
    ImageCodec* codecFor(const std::string& name) const;

    std::map<std::string, Image> mImages;                        // the cache
    std::map<std::string, std::unique_ptr<ImageCodec>> mCodecs;  // by extension
};

}  // namespace am
}  // namespace norvane

#endif
