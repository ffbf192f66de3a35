/*
 * Holds decoders keyed by lower-case file extension and a cache of decoded images keyed by name.
 * loadImage returns a cached handle when one exists; otherwise it decodes the file with the codec
 * its extension picks and, unless told not to, caches the result. Cached objects carry this
 * manager, through which ImageRefCount::release calls removeImage once only one reference is left.
 * encodeImage makes the same extension lookup to turn an image back into file bytes.
 */
#include "norvane/am_image.h"

#include "norvane/am_codec.h"   // the codecs the registry holds
#include "norvane/exception.h"  // norvane::Exception: missing decoder or cache entry

#include <cctype>  // tolower: extensions match in any letter case

namespace norvane {
namespace am {

ImageManager::ImageManager() {
    mCodecs["png"] = std::make_unique<ImageCodecPNG>();
    mCodecs["jpg"] = std::make_unique<ImageCodecJPEG>();
    mCodecs["tga"] = std::make_unique<ImageCodecTGA>();
}

// Clearing the images first cuts each cached object loose from this manager, so a handle still
// held elsewhere frees its image on its last release instead of calling back here.
ImageManager::~ImageManager() {
    mCodecs.clear();
    clearImages();
}

Image ImageManager::loadImage(const std::string& name, TSmartPtr<FileStructure> file,
                              bool noCache) {
    if (!noCache) {
        Image cached = findImage(name);
        if (cached) {
            return cached;
        }
    }
    ImageCodec* codec = codecFor(name);
    if (codec == nullptr) {
        throw Exception("ImageManager::loadImage, No decoder found for %s", name.c_str());
    }
    // Only cached objects get a manager: getWriteData throws for those, while an uncached image
    // can be written and its release never reaches removeImage.
    auto object = std::make_unique<ImageObject>(noCache ? nullptr : this, name);
    codec->decode(file->mData, static_cast<uint32_t>(file->mSize), *object);
    Image image(std::move(object));
    if (!noCache) {
        mImages.emplace(name, image);
    }
    return image;
}

Image ImageManager::findImage(const std::string& name) {
    auto found = mImages.find(name);
    return found == mImages.end() ? Image() : found->second;
}

// The text after the last dot: "Logo.PNG" gives "PNG"; "logo." and "logo" give an empty string.
std::string ImageManager::extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

int ImageManager::removeImage(const std::string& name) {
    auto found = mImages.find(name);
    if (found == mImages.end()) {
        throw Exception("ImageManager::removeImage, Image %s not found!", name.c_str());
    }
    // Unlink the entry before its handle lets go: the release frees the image,
    // and `name` with it, while the map no longer holds the entry.
    auto entry = mImages.extract(found);
    return 0;
}

void ImageManager::clearImages() {
    for (auto& entry : mImages) {
        entry.second->mManager = nullptr;
    }
    mImages.clear();
}

TSmartPtr<FileStructure> ImageManager::encodeImage(const std::string& name, Image image) {
    TSmartPtr<FileStructure> result;
    ImageCodec* codec = codecFor(name);
    if (codec == nullptr || !codec->canEncode()) {
        return result;
    }
    void* data = nullptr;
    int size = 0;
    if (!codec->encode(&data, &size, *image)) {
        return result;
    }
    // Owned from here, so the buffer is freed if allocating the record throws; the record then
    // takes it over.
    std::unique_ptr<char[]> bytes(static_cast<char*>(data));
    auto record = std::make_unique<FileStructure>();
    record->mName = name;
    record->mSize = size;
    record->mData = bytes.release();
    result = record.release();
    return result;
}

// Lower-casing lets "A.PNG" find "png"; an extension with no codec, such as "jpeg", yields
// nullptr.
ImageCodec* ImageManager::codecFor(const std::string& name) const {
    std::string extension = extensionOf(name);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto found = mCodecs.find(extension);
    return found == mCodecs.end() ? nullptr : found->second.get();
}

}  // namespace am
}  // namespace norvane
