// norvane::Exception: the engine's one exception type.
#ifndef NORVANE_EXCEPTION_H
#define NORVANE_EXCEPTION_H

#include <exception>  // std::exception, the base class

namespace norvane {

// A failure with a printf-style message formatted once, at construction, into
// a buffer inside the object: throwing, copying and catching allocate nothing,
// and the message outlives the strings it was formatted from.
class Exception : public std::exception {
public:
    // Formats `format` and its arguments like printf. Text beyond 2047
    // characters is cut off; the message is always terminated. Throws nothing.
    explicit Exception(const char* format, ...) noexcept
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    Exception(const Exception& other) noexcept;
    ~Exception() override;

    // The formatted message; valid while this exception lives.
    const char* what() const noexcept override;

private:
    Exception& operator=(const Exception&) = delete;

    char mMessage[2048];
};

}  // namespace norvane

#endif
