// The display on Windows. Include dis_platform.h, not this file.
#ifndef NORVANE_DIS_PLATFORM_WIN32_H
#define NORVANE_DIS_PLATFORM_WIN32_H

namespace norvane {
namespace display {
namespace platform {

// The byte of a BGRA font pixel whose lowest bit marks ink: alpha.
constexpr int kInkByte = 3;
// Texture::init has no test of its own for an uploaded texture: a second
// call finds the image released and reports that none is loaded.
constexpr bool kRefuseSecondInit = false;

}  // namespace platform
}  // namespace display
}  // namespace norvane

#endif
