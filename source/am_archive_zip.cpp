#include "norvane/am_archive.h"

#include <climits>  // INT_MAX, the largest size a record holds

#include <minizip/unzip.h>  // unzOpen and friends: the ZIP reader

namespace norvane {
namespace am {

namespace {

// minizip's case-insensitive name comparison; its default (0) is
// case-sensitive on this platform.
constexpr int kIgnoreCase = 2;

// The member a name asks for: one leading '.' goes, then one '\', or one '/'
// when the name is longer than one character.
std::string memberName(const std::string& name) {
    std::string::size_type skip = (!name.empty() && name[0] == '.') ? 1 : 0;
    if (name[skip] == '\\' || (name[skip] == '/' && name.size() > 1)) {
        ++skip;
    }
    return name.substr(skip);
}

}  // namespace

ArchiveZIP::ArchiveZIP(const std::string& path) : mHandle(unzOpen(path.c_str())) {}

ArchiveZIP::~ArchiveZIP() {
    if (mHandle) {
        unzClose(mHandle);
    }
}

TSmartPtr<FileStructure> ArchiveZIP::readFile(const std::string& name) {
    const std::string member = memberName(name);
    if (!mHandle || unzLocateFile(mHandle, member.c_str(), kIgnoreCase) != UNZ_OK) {
        return TSmartPtr<FileStructure>();
    }
    unz_file_info info;
    char storedName[512];
    if (unzGetCurrentFileInfo(mHandle, &info, storedName, sizeof(storedName), nullptr, 0, nullptr,
                              0) != UNZ_OK ||
        info.uncompressed_size > INT_MAX ||
        unzOpenCurrentFilePassword(mHandle, nullptr) != UNZ_OK) {
        return TSmartPtr<FileStructure>();
    }
    const int size = static_cast<int>(info.uncompressed_size);
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = name;
    file->mSize = size;
    file->mData = new char[size];
    int filled = 0;
    while (filled < size) {
        const int got =
            unzReadCurrentFile(mHandle, file->mData + filled, static_cast<unsigned>(size - filled));
        if (got < 0) {
            // The member stays open; opening the next one or unzClose closes it.
            return TSmartPtr<FileStructure>();
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    // A member that ends early has no CRC check and would leave bytes unset.
    if (unzCloseCurrentFile(mHandle) != UNZ_OK || filled < size) {
        return TSmartPtr<FileStructure>();
    }
    return file;
}

bool ArchiveZIP::writeFile(TSmartPtr<FileStructure> /*file*/) {
    return false;
}

}  // namespace am
}  // namespace norvane
