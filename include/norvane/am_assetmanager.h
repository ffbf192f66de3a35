// norvane::am::AssetManager: the one way to files and images, through an
// ordered list of archives and an image manager that caches decoded images.
#ifndef NORVANE_AM_ASSETMANAGER_H
#define NORVANE_AM_ASSETMANAGER_H

#include "norvane/am_archive.h"  // ArchiveBase: the archives searched
#include "norvane/am_file.h"     // FileStructure, TSmartPtr: files read and written
#include "norvane/am_image.h"    // Image, ImageManager: decoded, cached images

#include <memory>  // std::unique_ptr: owned archives and image manager
#include <string>  // std::string: paths and names
#include <vector>  // std::vector: the archives in the order added

namespace norvane {
namespace am {

// Archives are addressed by index, their position in the order added. The
// index -1 means no particular archive: reads search every archive in order,
// writes go to the first. Any other index must be that of an added archive.
class AssetManager {
public:
    // No archives yet, and an image manager with its codecs.
    AssetManager();
    // Deletes the archives in the order added, then the image manager; images
    // still held elsewhere stay valid.
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // Adds an archive on `path` and returns its index, or -1 for an empty path
    // or an unknown type. A "type://" before the first '/' or '\', with
    // something after it, names the type; otherwise the extension of the last
    // path component does; none gives a directory, "zip" (any case) a ZIP
    // file. The archive is added even when it cannot be opened.
    // Throws std::bad_alloc only.
    int addArchive(const std::string& path);

    // addArchive(path), then true whatever it returned.
    bool addPath(const std::string& path);

    // The file `name` from the archive at `index` when it has it, otherwise
    // from the first archive in order that has it; empty when none has it.
    // Throws std::bad_alloc only.
    TSmartPtr<FileStructure> loadFile(const std::string& name, int index = -1);

    // Writes `file` (not empty) into the archive at `index` (-1: the first);
    // the archive's answer, false when there is no archive. Throws nothing.
    bool writeFile(TSmartPtr<FileStructure> file, int index = -1);

    // The image `name`, read as loadFile does and decoded or taken from the
    // cache (ImageManager::loadImage). Throws norvane::Exception
    // "loadImage, File not found (%s)" when no archive has the file, and the
    // image manager's exceptions unchanged.
    Image loadImage(const std::string& name, int index = -1, bool noCache = false);

    // Encodes `image` by the extension of `name` and writes it to the first
    // archive; false when no codec can encode it or the write fails. Throws
    // what ImageManager::encodeImage throws (a null or cached image).
    bool saveImage(const std::string& name, Image image);

    // Refreshes the archive at `index`, or every archive for a negative index.
    void refresh(int index = -1);

private:
    std::vector<std::unique_ptr<ArchiveBase>> mArchives;  // in the order added
    std::unique_ptr<ImageManager> mImageManager;
};

}  // namespace am
}  // namespace norvane

#endif
