#include "effect.h"

#include <cstdlib>  // rand

float randomFloat() {
#if defined(_WIN32)
    // That platform's rand() stops at 32767.
    return static_cast<float>(std::rand()) / 32767.0f;
#else
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
#endif
}
