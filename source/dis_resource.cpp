// Resource: file and image loads through the display's asset manager.
#include "norvane/dis_resource.h"

#include "norvane/am_assetmanager.h"  // AssetManager::loadImage, loadFile
#include "norvane/dis_display.h"      // DisplayGL::mAssetManager
#include "norvane/exception.h"        // norvane::Exception

namespace norvane {
namespace display {

bool Resource::canLoadFiles() const {
    // Files load only through a display that has an asset manager; both loaders throw otherwise.
    return mDisplay != nullptr && mDisplay->mAssetManager != nullptr;
}

am::Image Resource::loadImage(const std::string& name) {
    if (!canLoadFiles()) {
        throw Exception("Display::Resource; This resource can not load files (when loading "
                        "image '%s')",
                        name.c_str());
    }
    try {
        return mDisplay->mAssetManager->loadImage(name, -1, false);
    } catch (const Exception& e) {
        // Any Exception from the asset manager is replaced by one that names the image and quotes
        // the original message.
        throw Exception("Display::Resource; Could not read (or decode) image '%s' (am msg was "
                        "'%s')",
                        name.c_str(), e.what());
    }
}

am::TSmartPtr<am::FileStructure> Resource::loadFile(const std::string& name) {
    if (!canLoadFiles()) {
        throw Exception("Display::Resource; This resource can not load files (when loading "
                        "'%s')",
                        name.c_str());
    }
    am::TSmartPtr<am::FileStructure> file = mDisplay->mAssetManager->loadFile(name, -1);
    // An empty pointer from the asset manager is turned into an Exception, so a returned file is
    // never empty.
    if (!file) {
        throw Exception("Display::Resource; File '%s' could not be read", name.c_str());
    }
    return file;
}

}  // namespace display
}  // namespace norvane
