// vexmoor::FileError: a failure met while reading one of the program's files,
// carrying the file's name beside the engine's message, which stays as it is.
#ifndef VEXMOOR_FILE_ERROR_H
#define VEXMOOR_FILE_ERROR_H

#include <norvane/exception.h>  // norvane::Exception, the base and what is wrapped

#include <cstdio>     // snprintf: the bounded copy of the name; fprintf: the report
#include <exception>  // std::exception, what is reported
#include <string>     // file names

namespace norvane {
namespace vexmoor {

// The exception `cause` (its message unchanged in what()) with the name of the
// file it came from, as the user knows it (e.g. "data/walls.png"). Like its
// base it allocates nothing: a name beyond 1023 characters is cut off.
class FileError : public Exception {
public:
    FileError(const Exception& cause, const std::string& file) noexcept : Exception(cause) {
        std::snprintf(mFile, sizeof(mFile), "%s", file.c_str());
    }

    const char* file() const noexcept { return mFile; }

private:
    char mFile[1024];
};

// Returns read()'s result; a norvane::Exception thrown by it leaves as a
// FileError naming `file`, unless it already names one.
template <typename TRead>
auto readingFile(const std::string& file, TRead read) -> decltype(read()) {
    try {
        return read();
    } catch (const FileError&) {
        throw;
    } catch (const Exception& cause) {
        throw FileError(cause, file);
    }
}

// Prints the line with which a failure ends the program on stderr: "mirelon: ",
// the file's name and ": " when it names one, and the message as it stands.
inline void reportFailure(const std::exception& failure) noexcept {
    const auto* inFile = dynamic_cast<const FileError*>(&failure);
    std::fprintf(stderr, "mirelon: %s%s%s\n", inFile != nullptr ? inFile->file() : "",
                 inFile != nullptr ? ": " : "", failure.what());
}

}  // namespace vexmoor
}  // namespace norvane

#endif
