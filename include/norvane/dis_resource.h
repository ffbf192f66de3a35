// norvane::display::Resource: the base of the display's GPU resources
// (textures and fonts), which load their images by name through the
// display's asset manager.
#ifndef NORVANE_DIS_RESOURCE_H
#define NORVANE_DIS_RESOURCE_H

#include "norvane/am_file.h"   // am::TSmartPtr, am::FileStructure: loadFile's result
#include "norvane/am_image.h"  // am::Image: loadImage's result

#include <string>  // std::string: file names

namespace norvane {
namespace display {

class DisplayGL;

// Knows the display (not owned, may be null) whose asset manager it reads
// files and images through.
class Resource {
public:
    explicit Resource(DisplayGL* display) : mDisplay(display) {}
    virtual ~Resource() = default;

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // True when there is a display and it has an asset manager. Throws
    // nothing.
    bool canLoadFiles() const;
    // The image `name` from every archive of the display's asset manager,
    // through its cache. Throws norvane::Exception "Display::Resource; This
    // resource can not load files (when loading image '%s')" without a
    // display or asset manager, and "Display::Resource; Could not read (or
    // decode) image '%s' (am msg was '%s')" when the asset manager fails.
    am::Image loadImage(const std::string& name);
    // The raw file `name` from every archive. Throws norvane::Exception
    // "Display::Resource; This resource can not load files (when loading
    // '%s')" without a display or asset manager, and "Display::Resource; File
    // '%s' could not be read" when no archive has it.
    am::TSmartPtr<am::FileStructure> loadFile(const std::string& name);

protected:
    DisplayGL* mDisplay;
    int mUnused = 0;  // set by the subclasses, read by nothing
};

}  // namespace display
}  // namespace norvane

#endif
