// The file-system calls behind am::ArchiveDirectory's writes, one
// implementation per platform (am_directory_posix.cpp, am_directory_win32.cpp).
// The archive keeps the order of the steps; these only carry them out.
#ifndef NORVANE_AM_DIRECTORY_PLATFORM_H
#define NORVANE_AM_DIRECTORY_PLATFORM_H

#include <cstddef>  // std::size_t: byte counts
#include <cstdint>  // std::intptr_t: a descriptor or a handle
#include <string>   // paths

namespace norvane {
namespace am {
namespace directory_platform {

// Where the file's own name begins in `path`, after its last separator.
std::string::size_type fileNameStart(const std::string& path);

// The file that a write of `path` replaces: the end of its chain of
// symbolic links where the platform follows them, else `path` itself.
// False when the chain is longer than the system follows (or loops).
bool writtenPath(const std::string& path, std::string& written);

// False when `path` exists and this process may not replace it (a file it
// could not open for writing); true when it may, or nothing is there yet.
bool mayReplace(const std::string& path);

// Serialises the writers of one file, in this process and in others, from
// acquire until destruction; a writer that dies gives the lock up with it.
class WriterLock {
public:
    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits until no other writer of `path` holds the lock; true once held
    // (at once when this object holds it already). False when it cannot be
    // had because the folder of `path` does not exist.
    bool acquire(const std::string& path);

private:
    std::intptr_t mHandle = -1;  // the platform's descriptor or handle; -1 = none
    bool mHeld = false;
};

// A file being written, closed (not removed) with the object.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates `name` afresh, a file of that name from an earlier save
    // removed first; it takes the permissions of `target` where the platform
    // keeps them. False when it cannot be created (nothing is left then).
    bool create(const std::string& name, const std::string& target);

    // Writes all `size` bytes, has them reach the disk and closes the file.
    // False when any of it fails.
    bool writeAndClose(const char* data, std::size_t size);

private:
    std::intptr_t mHandle = -1;  // the platform's descriptor or handle; -1 = none
};

// Puts `from` in the place of `to` in one step, replacing a file there.
bool replaceFile(const std::string& from, const std::string& to);

// Removes the file `path`, if it is there.
void removeFile(const std::string& path);

// Creates one directory; true when created or something of that name exists.
bool makeDirectory(const std::string& path);

}  // namespace directory_platform
}  // namespace am
}  // namespace norvane

#endif
