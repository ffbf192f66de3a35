// norvane::am images: the decoded image object, the counted handles that
// share it, and the image manager that decodes and caches images by name.
#ifndef NORVANE_AM_IMAGE_H
#define NORVANE_AM_IMAGE_H

#include <memory>  // std::unique_ptr: the pixel buffer an image owns
#include <string>  // std::string: image names

namespace norvane {
namespace am {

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

}  // namespace am
}  // namespace norvane

#endif
