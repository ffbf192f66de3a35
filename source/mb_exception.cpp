#include "norvane/exception.h"

#include <cstdarg>  // va_list for the printf-style constructor
#include <cstdio>   // vsnprintf: bounded formatting
#include <cstring>  // memcpy for copies

namespace norvane {

Exception::Exception(const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    // Bounded: a longer message is cut at 2047 characters and stays terminated.
    if (std::vsnprintf(mMessage, sizeof(mMessage), format, args) < 0) {
        mMessage[0] = '\0';
    }
    va_end(args);
}

Exception::Exception(const Exception& other) noexcept : std::exception(other) {
    std::memcpy(mMessage, other.mMessage, sizeof(mMessage));
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
    return mMessage;
}

}  // namespace norvane
