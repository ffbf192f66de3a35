// The directory archive's file-system calls on POSIX systems.
#include "am_directory_platform.h"

#include <cerrno>   // errno: EINTR, ENOENT and ENOTDIR decide what a failure means
#include <climits>  // PATH_MAX for link targets
#include <cstdio>   // std::rename: the one-step replacement

#include <fcntl.h>     // open: O_EXCL for the temporary file, O_DIRECTORY; AT_EACCESS
#include <sys/file.h>  // flock: the writers' lock
#include <sys/stat.h>  // stat/fchmod: a replaced file's permissions; mkdir
#include <unistd.h>    // write, fsync, close, unlink, readlink, faccessat

namespace norvane {
namespace am {
namespace directory_platform {

namespace {

// The kernel follows at most this many links when it resolves a path.
constexpr int kMaxLinks = 40;

// The directory part of `path`, with its '/', or "" when it has none.
std::string directoryOf(const std::string& path) {
    return path.substr(0, fileNameStart(path));
}

int descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

std::string::size_type fileNameStart(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');  // a '\\' is part of a name here
    return slash == std::string::npos ? 0 : slash + 1;
}

bool writtenPath(const std::string& path, std::string& written) {
    written = path;
    for (int link = 0;; ++link) {
        char target[PATH_MAX];
        const ssize_t length = readlink(written.c_str(), target, sizeof(target));
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(target)) {
            return true;
        }
        // Replacing the last link that the system would still follow would
        // turn it into a file and leave the chain's real end alone.
        if (link == kMaxLinks) {
            return false;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        written = next[0] == '/' ? next : directoryOf(written) + next;  // relative: from its folder
    }
}

bool mayReplace(const std::string& path) {
    // The rename needs only the folder's permission: refuse a file that
    // could not be opened for writing, as writing it in place would be.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

WriterLock::~WriterLock() {
    if (mHandle >= 0) {
        close(descriptor(mHandle));  // gives up the lock
    }
}

// The lock sits on the file's folder, which the rename leaves in place (a
// lock on the file would go with the inode it replaces), and it is flock's:
// the kernel drops it with the last descriptor, so a killed writer's goes
// with it. Saves of other files in that folder wait their turn as well.
// Where the folder cannot be opened for reading or does not take flock,
// saves go on unserialised, as they would without this lock.
bool WriterLock::acquire(const std::string& path) {
    if (mHeld) {
        return true;
    }
    const std::string folder = directoryOf(path);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return false;
    }
    if (fd >= 0) {
        int locked;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0) {
            mHandle = fd;
        } else {
            close(fd);
        }
    }
    mHeld = true;
    return true;
}

TemporaryFile::~TemporaryFile() {
    if (mHandle >= 0) {
        close(descriptor(mHandle));
    }
}

bool TemporaryFile::create(const std::string& name, const std::string& target) {
    unlink(name.c_str());
    // O_EXCL: never through a link planted under the temporary name.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    mHandle = fd;
    // A replaced file keeps its permissions.
    struct stat old;
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        fchmod(fd, old.st_mode & 07777) != 0) {
        close(fd);
        mHandle = -1;
        unlink(name.c_str());
        return false;
    }
    return true;
}

bool TemporaryFile::writeAndClose(const char* data, std::size_t size) {
    const int fd = descriptor(mHandle);
    mHandle = -1;
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        ok = written > 0;
        if (ok) {
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    ok = ok && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) {
    unlink(path.c_str());
}

bool makeDirectory(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace directory_platform
}  // namespace am
}  // namespace norvane
