// The directory archive's writes under limits that only POSIX offers: a
// file-size limit (RLIMIT_FSIZE) and an ordinary user's identity, each set
// in a forked child.
#include "directory_archive_fixture.h"  // DirectoryArchive, makeRecord

#include "child_process.h"  // testfiles::runInChild: limits, kills, another user

#include <csignal>     // SIGXFSZ, ignored so an over-limit write fails instead
#include <filesystem>  // permissions and links
#include <set>         // directory listings
#include <string>      // paths and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE) to make writes fail
#include <unistd.h>        // chown, setuid: an ordinary user's writes

using namespace amtest;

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
