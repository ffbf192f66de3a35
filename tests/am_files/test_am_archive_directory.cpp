#include "norvane/am_archive.h"

#include <gtest/gtest.h>

#include "test_files.h"  // testfiles::TempDir, the archive's base directory

#include <csignal>     // SIGXFSZ, ignored so an over-limit write fails instead
#include <cstring>     // memcpy into record buffers
#include <filesystem>  // temporary directory tree, listings and checks
#include <fstream>     // plain file fixtures
#include <set>         // directory listings
#include <string>      // paths and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE) to make writes fail
#include <sys/wait.h>      // waitpid for the forked writer
#include <unistd.h>        // fork, _exit

namespace fs = std::filesystem;
using norvane::am::ArchiveDirectory;
using norvane::am::FileStructure;
using norvane::am::TSmartPtr;

namespace {

TSmartPtr<FileStructure> makeRecord(const std::string& name, const std::string& bytes) {
    TSmartPtr<FileStructure> file(new FileStructure);
    file->mName = name;
    file->mSize = static_cast<int>(bytes.size());
    file->mData = new char[bytes.size()];
    std::memcpy(file->mData, bytes.data(), bytes.size());
    return file;
}

std::string contents(const TSmartPtr<FileStructure>& file) {
    return std::string(file->mData, static_cast<std::size_t>(file->mSize));
}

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
            names.insert(fs::relative(entry.path(), mRoot).string());
        }
        return names;
    }

    const std::string mRoot = mDir.path().string();  // no trailing slash
};

}  // namespace

TEST_F(DirectoryArchive, JoinsBasePathAndNameAsText) {
    put("a.txt", "alpha");
    put("sub/b.bin", std::string("b\0\r\n", 4));
    put("d\\x", "backslash is part of the name here");
    put("empty", "");
    const struct {
        std::string base, name, expected;
    } cases[] = {
        {mRoot, "a.txt", "alpha"},
        {mRoot + "/", "a.txt", "alpha"},
        {mRoot + "/./", "sub/b.bin", std::string("b\0\r\n", 4)},
        {mRoot + "/sub", "../a.txt", "alpha"},
        {mRoot + "/d\\", "x", "backslash is part of the name here"},
        {"", mRoot + "/a.txt", "alpha"},
        {mRoot, "empty", ""},
    };
    for (const auto& c : cases) {
        ArchiveDirectory archive(c.base);
        archive.refresh();
        const TSmartPtr<FileStructure> file = archive.readFile(c.name);
        ASSERT_TRUE(file) << c.base << " + " << c.name;
        EXPECT_EQ(file->mName, c.name);
        EXPECT_EQ(contents(file), c.expected) << c.base << " + " << c.name;
        EXPECT_EQ(file.mRefCount->mCount, 1);
    }
}

TEST_F(DirectoryArchive, AbsentFilesDirectoriesAndMissingBases) {
    put("sub/a.txt", "a");
    const struct {
        std::string base, name;
    } cases[] = {
        {mRoot, "missing.txt"},
        {mRoot, "sub"},  // opening a directory for reading succeeds on Linux
        {mRoot, ""},
        {mRoot, "sub/"},
        {mRoot + "/nowhere", "a.txt"},
        {mRoot + "/sub/a.txt", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ArchiveDirectory(c.base).readFile(c.name)) << c.base << " + " << c.name;
    }
}

TEST_F(DirectoryArchive, WritesCreateMissingDirectoriesAndReplaceFiles) {
    put("old.txt", "a much longer old content");
    ArchiveDirectory archive(mRoot);
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"sub/new/file.txt", std::string("x\0y", 3)},
        {"old.txt", "short"},
        {"empty.txt", ""},
        {"./dot/f", "f"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(archive.writeFile(makeRecord(c.name, c.bytes))) << c.name;
        EXPECT_EQ(get(c.name), c.bytes) << c.name;
        const TSmartPtr<FileStructure> back = archive.readFile(c.name);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(contents(back), c.bytes);
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"sub", "sub/new", "sub/new/file.txt", "old.txt",
                                                "empty.txt", "dot", "dot/f"}));
}

TEST_F(DirectoryArchive, ReplacedFileKeepsItsPermissions) {
    put("mode.txt", "old");
    fs::permissions(mRoot + "/mode.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ArchiveDirectory(mRoot).writeFile(makeRecord("mode.txt", "new")));
    EXPECT_EQ(get("mode.txt"), "new");
    EXPECT_EQ(fs::status(mRoot + "/mode.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DirectoryArchive, MakeDirectoriesCreatesEveryPrefixBeforeASeparator) {
    put("plain", "a regular file");
    ArchiveDirectory archive("");
    const std::string r = mRoot;
    const struct {
        std::string path;
        bool result;
        std::set<std::string> after;  // every entry below the root
    } cases[] = {
        {"", true, {"plain"}},
        {r + "/a/b/c.txt", true, {"plain", "a", "a/b"}},
        {r + "/a//d/", true, {"plain", "a", "a/b", "a/d"}},
        {r + "/e\\f", true, {"plain", "a", "a/b", "a/d", "e"}},
        {r + "/plain/x.txt", true, {"plain", "a", "a/b", "a/d", "e"}},
        {r + "/plain/g/x.txt", false, {"plain", "a", "a/b", "a/d", "e"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(archive.makeDirectories(c.path), c.result) << c.path;
        EXPECT_EQ(listing(), c.after) << c.path;
    }
    EXPECT_TRUE(ArchiveDirectory::makeDirectory(r + "/a"));
    EXPECT_TRUE(ArchiveDirectory::makeDirectory(r + "/plain"));
    EXPECT_FALSE(ArchiveDirectory::makeDirectory(r + "/none/x"));
}

TEST_F(DirectoryArchive, WriteThroughARegularFileFailsAndLeavesNothing) {
    put("plain", "a regular file");
    ArchiveDirectory archive(mRoot);
    EXPECT_FALSE(archive.writeFile(makeRecord("plain/x.txt", "x")));
    EXPECT_FALSE(archive.writeFile(makeRecord("plain/sub/x.txt", "x")));
    EXPECT_FALSE(archive.writeFile(TSmartPtr<FileStructure>()));
    EXPECT_EQ(get("plain"), "a regular file");
    EXPECT_EQ(listing(), std::set<std::string>{"plain"});
}

TEST_F(DirectoryArchive, WriteOverTheSizeLimitFailsAndKeepsTheOldFile) {
    put("settings.xml", "<demo>old settings</demo>");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(2);
        }
        const bool written =
            ArchiveDirectory(mRoot).writeFile(makeRecord("settings.xml", std::string(1000, 'n')));
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure";
    EXPECT_EQ(get("settings.xml"), "<demo>old settings</demo>");
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}
