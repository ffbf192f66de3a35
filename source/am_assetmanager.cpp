/*
 * Keeps an ordered list of archives, each a directory or a ZIP file chosen from the text of its
 * path, and finds asset files in them. Lookups try a preferred archive first and then every
 * archive in the order added. Writes go to one chosen archive, or to the first. Images are read
 * and encoded through the owned image manager on top of these file operations.
 */
#include "norvane/am_assetmanager.h"

#include "norvane/exception.h"  // norvane::Exception: an image file not found

#include <cctype>  // tolower: archive types match in any letter case

namespace norvane {
namespace am {

namespace {

// Splits an archive path into its lower-case type and the path the archive
// opens: "type://path" when "://" comes before every separator and something
// follows it, otherwise the extension of the last component and the whole path.
void splitArchivePath(const std::string& path, std::string& type, std::string& archivePath) {
    type.clear();
    archivePath = path;
    bool protocol = false;
    for (size_t i = 0; i + 3 < path.size(); ++i) {
        if (path.compare(i, 3, "://") == 0) {
            type = path.substr(0, i);
            archivePath = path.substr(i + 3);
            protocol = true;
            break;
        }
        if (path[i] == '/' || path[i] == '\\') {
            break;
        }
    }
    if (!protocol) {
        // Scans back only within the last component: "data/Pack.ZIP" gives "zip" and opens the
        // whole path, while "pack.d/file" gives no type.
        for (size_t i = path.size(); i-- > 0;) {
            if (path[i] == '/' || path[i] == '\\') {
                break;
            }
            if (path[i] == '.') {
                type = path.substr(i + 1);
                break;
            }
        }
    }
    for (char& c : type) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

}  // namespace

AssetManager::AssetManager() : mImageManager(std::make_unique<ImageManager>()) {}

AssetManager::~AssetManager() {
    for (auto& archive : mArchives) {
        archive.reset();
    }
    mArchives.clear();
    mImageManager.reset();
}

int AssetManager::addArchive(const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    std::string type;
    std::string archivePath;
    splitArchivePath(path, type, archivePath);
    // An empty type means a plain directory, so a directory whose last component holds a dot is
    // typed by that suffix and refused unless it is "zip".
    if (type.empty()) {
        mArchives.push_back(std::make_unique<ArchiveDirectory>(archivePath));
    } else if (type == "zip") {
        mArchives.push_back(std::make_unique<ArchiveZIP>(archivePath));
    } else {
        return -1;
    }
    // The new archive's position, the index that loadFile, writeFile and refresh accept.
    return static_cast<int>(mArchives.size()) - 1;
}

bool AssetManager::addPath(const std::string& path) {
    addArchive(path);
    return true;
}

TSmartPtr<FileStructure> AssetManager::loadFile(const std::string& name, int index) {
    if (index != -1) {
        TSmartPtr<FileStructure> file = mArchives[index]->readFile(name);
        if (file) {
            return file;
        }
    }
    // On a miss the preferred archive is asked again here, with all the others, in the order
    // added.
    for (auto& archive : mArchives) {
        TSmartPtr<FileStructure> file = archive->readFile(name);
        if (file) {
            return file;
        }
    }
    return TSmartPtr<FileStructure>();
}

bool AssetManager::writeFile(TSmartPtr<FileStructure> file, int index) {
    // -1 picks the first archive added; with no archives nothing is written.
    if (index == -1) {
        if (mArchives.empty()) {
            return false;
        }
        index = 0;
    }
    return mArchives[index]->writeFile(file);
}

Image AssetManager::loadImage(const std::string& name, int index, bool noCache) {
    TSmartPtr<FileStructure> file = loadFile(name, index);
    if (!file) {
        throw Exception("loadImage, File not found (%s)", name.c_str());
    }
    return mImageManager->loadImage(name, file, noCache);
}

bool AssetManager::saveImage(const std::string& name, Image image) {
    TSmartPtr<FileStructure> file = mImageManager->encodeImage(name, image);
    if (!file) {
        return false;
    }
    return writeFile(file, -1);
}

void AssetManager::refresh(int index) {
    // Any negative index refreshes every archive.
    if (index < 0) {
        for (auto& archive : mArchives) {
            archive->refresh();
        }
    } else {
        mArchives[index]->refresh();
    }
}

}  // namespace am
}  // namespace norvane
