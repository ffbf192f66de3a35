// The directory archive's test fixture: a temporary base directory with
// helpers that put, read and list files below it.
#ifndef NORVANE_TESTS_DIRECTORY_ARCHIVE_FIXTURE_H
#define NORVANE_TESTS_DIRECTORY_ARCHIVE_FIXTURE_H

#include "norvane/am_archive.h"

#include <gtest/gtest.h>

#include "am_record.h"   // makeRecord, contents
#include "test_files.h"  // testfiles::TempDir, the archive's base directory

#include <filesystem>  // temporary directory tree, listings and checks
#include <fstream>     // plain file fixtures
#include <set>         // directory listings
#include <string>      // paths and contents

namespace amtest {

namespace fs = std::filesystem;
using norvane::am::ArchiveDirectory;

class DirectoryArchive : public ::testing::Test {
protected:
    testfiles::TempDir mDir{"am_dir"};

    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories((fs::path(mRoot) / name).parent_path());
        std::ofstream(mRoot + "/" + name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(mRoot + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every entry below the root, relative to it.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot)) {
            // links unresolved; '/' between the parts on every system
            names.insert(entry.path().lexically_relative(mRoot).generic_string());
        }
        return names;
    }

    // False, and the test skipped, where no symbolic link can be made: Wine
    // does not implement them, and Windows gives them only to privileged users.
    bool symbolicLinksWork() const {
        std::error_code error;
        fs::create_symlink("target", mDir.path() / "probe-link", error);
        fs::remove(mDir.path() / "probe-link");
        return !error;
    }

    const std::string mRoot = mDir.path().string();  // no trailing slash
};

}  // namespace amtest

#endif
