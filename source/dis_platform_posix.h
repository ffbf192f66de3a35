// The display on POSIX systems. Include dis_platform.h, not this file.
#ifndef NORVANE_DIS_PLATFORM_POSIX_H
#define NORVANE_DIS_PLATFORM_POSIX_H

namespace norvane {
namespace display {
namespace platform {

// The byte of a BGRA font pixel whose lowest bit marks ink: blue.
constexpr int kInkByte = 0;
// Texture::init refuses a texture that was uploaded already.
constexpr bool kRefuseSecondInit = true;

}  // namespace platform
}  // namespace display
}  // namespace norvane

#endif
