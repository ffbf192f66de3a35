#include "norvane/am_archive.h"

#include <cerrno>   // errno: EEXIST and EINTR decide what a failure means
#include <climits>  // INT_MAX, the largest size a record holds; PATH_MAX for links
#include <cstdio>   // fopen/fseek/ftell/fread: whole-file reads
#include <memory>   // std::unique_ptr closes the FILE on every return
#include <string>   // paths and temporary names

#include <fcntl.h>     // open with O_EXCL for the temporary file; AT_EACCESS
#include <sys/stat.h>  // fstat/stat and mkdir
#include <unistd.h>    // write, fsync, close, unlink, readlink, faccessat

namespace norvane {
namespace am {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The size of an open regular file, or -1 when it is a directory or its size
// cannot be read or does not fit a record; leaves the position at the start.
long readableSize(std::FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        return -1;
    }
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long size = std::ftell(file);
    if (size < 0 || size > INT_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

// The directory part of `path`, with its '/', or "" when it has none.
std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that a write of `path` replaces: the end of its chain of symbolic
// links (a relative link counts from its own directory), else `path`. After
// 40 links, as the kernel allows, the last one stays and fails the access
// check with ELOOP.
std::string writtenPath(std::string path) {
    for (int link = 0; link < 40; ++link) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof(target));
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(target)) {
            break;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : directoryOf(path) + next;
    }
    return path;
}

// Creates the temporary file for `path` beside it and returns its descriptor
// (-1 on failure) and its name. Each target has one name, so a save that was
// killed leaves at most one file, which the next save replaces. The name is
// hidden and cut to fit the file name limit.
int createTemporary(const std::string& path, std::string& tempName) {
    constexpr std::string::size_type kMaxName = 255 - 5;  // NAME_MAX less "." and ".tmp"
    const std::string directory = directoryOf(path);
    tempName = directory + "." + path.substr(directory.size(), kMaxName) + ".tmp";
    unlink(tempName.c_str());
    // O_EXCL: never through a link planted under the temporary name.
    return open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ArchiveDirectory::ArchiveDirectory(const std::string& path) : mBasePath(path) {
    if (!mBasePath.empty() && mBasePath.back() != '/' && mBasePath.back() != '\\') {
        mBasePath += '/';
    }
}

ArchiveDirectory::~ArchiveDirectory() = default;

TSmartPtr<FileStructure> ArchiveDirectory::readFile(const std::string& name) {
    const std::string path = mBasePath + name;
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        return TSmartPtr<FileStructure>();
    }
    const long size = readableSize(in.get());
    if (size < 0) {
        return TSmartPtr<FileStructure>();
    }
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = name;
    file->mSize = static_cast<int>(size);
    file->mData = new char[size];
    // A file that shrank under us would leave bytes unset: it counts as absent.
    if (std::fread(file->mData, 1, size, in.get()) != static_cast<std::size_t>(size)) {
        return TSmartPtr<FileStructure>();
    }
    return file;
}

bool ArchiveDirectory::writeFile(TSmartPtr<FileStructure> file) {
    if (!file || file->mSize < 0) {
        return false;
    }
    const std::string path = writtenPath(mBasePath + file->mName);
    // The rename needs only the directory's permission: refuse a file that
    // could not be opened for writing, as writing it in place would be.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return false;
    }
    std::string tempName;
    int fd = createTemporary(path, tempName);
    if (fd < 0) {
        if (!makeDirectories(path)) {
            return false;
        }
        fd = createTemporary(path, tempName);
        if (fd < 0) {
            return false;
        }
    }
    // A replaced file keeps its permissions.
    struct stat old;
    bool ok = stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) ||
              fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, file->mData, static_cast<std::size_t>(file->mSize));
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(tempName.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(tempName.c_str());
    }
    return ok;
}

bool ArchiveDirectory::makeDirectories(const std::string& path) {
    bool leadingRun = true;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '/' || c == '\\') {
            if (!leadingRun && !makeDirectory(path.substr(0, i))) {
                return false;
            }
        } else if (c != '.') {
            leadingRun = false;
        }
    }
    return true;
}

bool ArchiveDirectory::makeDirectory(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace am
}  // namespace norvane
