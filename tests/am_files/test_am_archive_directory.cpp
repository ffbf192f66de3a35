#include "norvane/am_archive.h"

#include <gtest/gtest.h>

#include "child_process.h"  // testfiles::runInChild: limits, kills, another user
#include "test_files.h"     // testfiles::TempDir, the archive's base directory

#include <csignal>     // SIGXFSZ, ignored so an over-limit write fails instead
#include <cstring>     // memcpy into record buffers
#include <filesystem>  // temporary directory tree, listings and checks
#include <fstream>     // plain file fixtures
#include <set>         // directory listings
#include <string>      // paths and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE) to make writes fail
#include <sys/wait.h>      // waitpid: the writers that save side by side
#include <unistd.h>        // chown, setuid: an ordinary user's writes; fork, pipe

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
            names.insert(entry.path().lexically_relative(mRoot).string());  // links unresolved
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

namespace {

// A write over the limit fails (SIGXFSZ ignored) or kills the writer in the
// middle of its write (SIGXFSZ as it comes).
testfiles::ChildEnd writeOverTheSizeLimit(const std::string& root, const std::string& name,
                                          bool ignoreSignal) {
    return testfiles::runInChild([&] {
        if (ignoreSignal) {
            std::signal(SIGXFSZ, SIG_IGN);
        }
        const rlimit limit{10, 10}, noCore{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) {
            return 2;
        }
        return ArchiveDirectory(root).writeFile(makeRecord(name, std::string(1000, 'n'))) ? 1 : 0;
    });
}

}  // namespace

TEST_F(DirectoryArchive, WriteOverTheSizeLimitFailsAndKeepsTheOldFile) {
    put("settings.xml", "<demo>old settings</demo>");
    EXPECT_EQ(writeOverTheSizeLimit(mRoot, "settings.xml", true).code, 0)
        << "the write must report failure";
    EXPECT_EQ(get("settings.xml"), "<demo>old settings</demo>");
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}

TEST_F(DirectoryArchive, SavesKilledMidwayLeaveOneTemporaryThatTheNextSaveReplaces) {
    put("settings.xml", "<demo>old settings</demo>");
    for (int kill = 0; kill < 2; ++kill) {
        EXPECT_EQ(writeOverTheSizeLimit(mRoot, "settings.xml", false).signal, SIGXFSZ);
        EXPECT_EQ(get("settings.xml"), "<demo>old settings</demo>");
    }
    EXPECT_EQ(listing().size(), 2u) << "the settings and one temporary file";
    EXPECT_TRUE(ArchiveDirectory(mRoot).writeFile(makeRecord("settings.xml", "<demo/>")));
    EXPECT_EQ(get("settings.xml"), "<demo/>");
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}

TEST_F(DirectoryArchive, WritesGoThroughSymbolicLinksAndTheLinksStay) {
    put("real/settings.xml", "old");
    fs::create_directory(mRoot + "/sub");
    const struct {
        std::string link, target, linkText;  // the link's text, as it names the target
    } cases[] = {
        {"relative.xml", "real/settings.xml", "real/settings.xml"},
        {"absolute.xml", "real/settings.xml", mRoot + "/real/settings.xml"},
        {"sub/up.xml", "real/settings.xml", "../real/settings.xml"},
        {"chain.xml", "real/settings.xml", "sub/up.xml"},
        {"dangling.xml", "real/created.xml", "real/created.xml"},
    };
    for (const auto& c : cases) {
        fs::create_symlink(c.linkText, mRoot + "/" + c.link);
    }
    ArchiveDirectory archive(mRoot);
    for (const auto& c : cases) {
        const std::string bytes = "written through " + c.link;
        EXPECT_TRUE(archive.writeFile(makeRecord(c.link, bytes))) << c.link;
        EXPECT_TRUE(fs::is_symlink(mRoot + "/" + c.link)) << c.link;
        EXPECT_EQ(get(c.target), bytes) << c.link;
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"real", "real/settings.xml", "real/created.xml",
                                                "sub", "sub/up.xml", "relative.xml", "absolute.xml",
                                                "chain.xml", "dangling.xml"}));
}

// Root may write anything: these writes run in a child that has become an
// ordinary user (uid and gid 65534) first.
TEST_F(DirectoryArchive, AnOrdinaryUserReplacesOnlyFilesItMayOpenForWriting) {
    constexpr int kUser = 65534;
    put("own/readonly.txt", "old");
    put("own/writable.txt", "old");
    put("own/linked.txt", "old");
    // A link in a directory that the user may not write: the temporary file
    // must go beside the file it names.
    fs::create_directory(mRoot + "/links");
    fs::create_symlink("../own/linked.txt", mRoot + "/links/linked.txt");
    for (const char* owned : {"own", "own/readonly.txt", "own/writable.txt", "own/linked.txt"}) {
        ASSERT_EQ(chown((mRoot + "/" + owned).c_str(), kUser, kUser), 0) << owned;
    }
    fs::permissions(mRoot, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(mRoot + "/own/readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    const struct {
        const char* name;
        bool written;
        const char* file;  // what the write replaces
    } cases[] = {
        {"own/readonly.txt", false, "own/readonly.txt"},
        {"own/writable.txt", true, "own/writable.txt"},
        {"links/linked.txt", true, "own/linked.txt"},
    };
    for (const auto& c : cases) {
        const testfiles::ChildEnd end = testfiles::runInChild([&] {
            if (setgid(kUser) != 0 || setuid(kUser) != 0) {
                return 2;
            }
            return ArchiveDirectory(mRoot).writeFile(makeRecord(c.name, "new")) ? 1 : 0;
        });
        EXPECT_EQ(end.code, c.written ? 1 : 0) << c.name;
        EXPECT_EQ(get(c.file), c.written ? "new" : "old") << c.name;
    }
    EXPECT_EQ(fs::status(mRoot + "/own/readonly.txt").permissions(),
              fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(listing(), (std::set<std::string>{"own", "own/readonly.txt", "own/writable.txt",
                                                "own/linked.txt", "links", "links/linked.txt"}));
}

TEST_F(DirectoryArchive, ChainsOfLinksAreFollowedAsFarAsTheSystemFollowsThem) {
    const struct {
        int links;  // chain/l1 -> chain/l2 -> ... -> chain/l<links>
        bool loop;  // the last link names the first instead of the file
        bool written;
    } cases[] = {{40, false, true}, {41, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        const std::string chain = "chain" + std::to_string(c.links) + (c.loop ? "loop" : "");
        SCOPED_TRACE(chain);
        put(chain + "/real.xml", "old");
        for (int link = 1; link <= c.links; ++link) {
            const std::string next = link < c.links ? "l" + std::to_string(link + 1)
                                     : c.loop       ? "l1"
                                                    : "real.xml";
            fs::create_symlink(next, mRoot + "/" + chain + "/l" + std::to_string(link));
        }
        const std::set<std::string> before = listing();
        EXPECT_EQ(ArchiveDirectory(mRoot).writeFile(makeRecord(chain + "/l1", "new")), c.written);
        EXPECT_EQ(get(chain + "/real.xml"), c.written ? "new" : "old");
        for (int link = 1; link <= c.links; ++link) {
            EXPECT_TRUE(fs::is_symlink(mRoot + "/" + chain + "/l" + std::to_string(link))) << link;
        }
        EXPECT_EQ(listing(), before);
    }
}

namespace {

// One save of a writer, 2 MB: the writer's number and the round in its first
// two bytes, then a block made of both over and over, so that any mix of two
// saves shows.
std::string saveOf(int writer, int round) {
    constexpr std::size_t kSize = 2 << 20;
    std::string block(4093, '\0');  // a length prime to the disk's blocks
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>((i * (2 * writer + 3) + round) >> 2);
    }
    std::string bytes{static_cast<char>(writer), static_cast<char>(round)};
    bytes.reserve(kSize + block.size());
    while (bytes.size() < kSize) {
        bytes += block;
    }
    bytes.resize(kSize);
    return bytes;
}

// True when `bytes` are exactly one whole save of one of the two writers.
bool isOneWholeSave(const std::string& bytes) {
    return bytes.size() > 2 && (bytes[0] == 0 || bytes[0] == 1) &&
           bytes == saveOf(bytes[0], static_cast<unsigned char>(bytes[1]));
}

}  // namespace

// Two processes save one file over and over, started together. Every save
// reports success and leaves the file holding one writer's save whole; the
// last save to finish (each writer's last round) stays, and no temporary.
TEST_F(DirectoryArchive, TwoProcessesSavingOneFileEachSaveWholeAndReportTheirOwnResult) {
    constexpr int kRounds = 30;
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = fork();
        ASSERT_GE(writers[writer], 0);
        if (writers[writer] == 0) {
            close(barrier[1]);
            char go;
            if (read(barrier[0], &go, 1) != 0) {  // end of file: both writers are there
                _exit(3);
            }
            ArchiveDirectory archive(mRoot);
            for (int round = 0; round < kRounds; ++round) {
                if (!archive.writeFile(makeRecord("settings.xml", saveOf(writer, round)))) {
                    _exit(1);
                }
                const TSmartPtr<FileStructure> file = archive.readFile("settings.xml");
                if (!file || !isOneWholeSave(contents(file))) {
                    _exit(2);
                }
            }
            _exit(0);
        }
    }
    close(barrier[0]);
    close(barrier[1]);
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a save failed, 2: the file was not one whole save";
    }
    const std::string last = get("settings.xml");
    EXPECT_TRUE(isOneWholeSave(last));
    EXPECT_EQ(static_cast<unsigned char>(last.at(1)), kRounds - 1);
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}
