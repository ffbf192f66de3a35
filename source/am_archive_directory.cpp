#include "norvane/am_archive.h"

#include "am_directory_platform.h"  // the file-system calls of each platform

#include <climits>  // INT_MAX, the largest size a record holds
#include <cstdio>   // fopen/fseek/ftell/fread: whole-file reads
#include <memory>   // std::unique_ptr closes the FILE on every return
#include <string>   // paths and temporary names

#include <sys/stat.h>  // fstat: a directory is no file to read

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

// The temporary file beside `path`. Each target has one name, so a save that
// was killed leaves at most one file, which the next save replaces. The name
// is hidden and cut to fit the file name limit.
std::string temporaryName(const std::string& path) {
    constexpr std::string::size_type kMaxName = 255 - 5;  // NAME_MAX less "." and ".tmp"
    const std::string::size_type nameStart = directory_platform::fileNameStart(path);
    return path.substr(0, nameStart) + "." + path.substr(nameStart, kMaxName) + ".tmp";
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
    namespace platform = directory_platform;
    std::string path;
    if (!file || file->mSize < 0 || !platform::writtenPath(mBasePath + file->mName, path) ||
        !platform::mayReplace(path)) {
        return false;
    }
    // The temporary file is made, written and renamed under the writers'
    // lock: with one temporary name per target, a second writer would
    // otherwise remove the first one's file and rename its own half.
    const std::string tempName = temporaryName(path);
    platform::WriterLock lock;
    platform::TemporaryFile temp;
    const auto begin = [&] { return lock.acquire(path) && temp.create(tempName, path); };
    if (!begin() && (!makeDirectories(path) || !begin())) {
        return false;
    }
    if (!temp.writeAndClose(file->mData, static_cast<std::size_t>(file->mSize)) ||
        !platform::replaceFile(tempName, path)) {
        platform::removeFile(tempName);
        return false;
    }
    return true;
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
    return directory_platform::makeDirectory(path);
}

}  // namespace am
}  // namespace norvane
