// The directory archive's file-system calls on Windows (ANSI file names).
#include "am_directory_platform.h"

#include <windows.h>  // CreateFileA, MoveFileExA, CreateDirectoryA, CreateMutexA

#include <cctype>   // std::tolower: Windows file names ignore case
#include <cstdint>  // std::uint64_t: the hash behind the mutex name
#include <cstdio>   // std::snprintf: the mutex name
#include <vector>   // the full path's buffer

namespace norvane {
namespace am {
namespace directory_platform {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The absolute, lower-case form of `path`, so that every spelling of one file
// leads to one lock; `path` itself when Windows cannot complete it.
std::string fullPath(const std::string& path) {
    std::vector<char> buffer(MAX_PATH);
    DWORD length =
        GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(),
                                  nullptr);
    }
    std::string full =
        length == 0 || length >= buffer.size() ? path : std::string(buffer.data(), length);
    for (char& c : full) {
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return full;
}

// A mutex name may not hold '\' and is limited in length: the full path is
// named by its 64-bit FNV-1a hash.
std::string mutexName(const std::string& path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : fullPath(path)) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "Local\\norvane-save-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::string::size_type fileNameStart(const std::string& path) {
    const std::string::size_type separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? 0 : separator + 1;
}

bool writtenPath(const std::string& path, std::string& written) {
    written = path;  // links are not followed here
    return true;
}

bool mayReplace(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

WriterLock::~WriterLock() {
    if (mHandle != -1) {
        ReleaseMutex(handleOf(mHandle));
        CloseHandle(handleOf(mHandle));
    }
}

// A named mutex, shared by every process that writes the same file. Windows
// abandons the mutex of a thread that ends while holding it; the next waiter
// then owns it, so a killed writer's lock goes with it.
bool WriterLock::acquire(const std::string& path) {
    if (mHeld) {
        return true;
    }
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName(path).c_str());
    if (mutex != nullptr) {
        const DWORD waited = WaitForSingleObject(mutex, INFINITE);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            mHandle = reinterpret_cast<std::intptr_t>(mutex);
        } else {
            CloseHandle(mutex);
        }
    }
    // Without a mutex the save goes on unserialised, as it would without the lock.
    mHeld = true;
    return true;
}

TemporaryFile::~TemporaryFile() {
    if (mHandle != -1) {
        CloseHandle(handleOf(mHandle));
    }
}

bool TemporaryFile::create(const std::string& name, const std::string&) {
    DeleteFileA(name.c_str());
    // CREATE_NEW: never into a file that someone put under the temporary name.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    mHandle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool TemporaryFile::writeAndClose(const char* data, std::size_t size) {
    HANDLE file = handleOf(mHandle);
    mHandle = -1;
    bool ok = true;
    while (ok && size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        ok = WriteFile(file, data, chunk, &written, nullptr) != 0 && written > 0;
        data += written;
        size -= written;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}

// The C library's rename never replaces an existing file on Windows.
bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

bool makeDirectory(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace directory_platform
}  // namespace am
}  // namespace norvane
