// The directory archive's writes where POSIX alone has what they need:
// permission bits kept over a save, and forked children under a file-size
// limit (RLIMIT_FSIZE), as an ordinary user, and two writers side by side.
#include "directory_archive_fixture.h"  // DirectoryArchive, makeRecord, contents

#include "child_process.h"  // testfiles::runInChild: limits, kills, another user
#include "two_writers.h"    // saveOf, isOneWholeSave, kWriterRounds

#include <csignal>     // SIGXFSZ, ignored so an over-limit write fails instead
#include <filesystem>  // permissions and links
#include <set>         // directory listings
#include <string>      // paths and contents

#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE) to make writes fail
#include <sys/wait.h>      // waitpid: the writers that save side by side
#include <unistd.h>        // chown, setuid: an ordinary user's writes; fork, pipe

using namespace amtest;

TEST_F(DirectoryArchive, ReplacedFileKeepsItsPermissions) {
    put("mode.txt", "old");
    fs::permissions(mRoot + "/mode.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ArchiveDirectory(mRoot).writeFile(makeRecord("mode.txt", "new")));
    EXPECT_EQ(get("mode.txt"), "new");
    EXPECT_EQ(fs::status(mRoot + "/mode.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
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

// Two processes save one file over and over, started together. Every save
// reports success and leaves the file holding one writer's save whole; the
// last save to finish (each writer's last round) stays, and no temporary.
TEST_F(DirectoryArchive, TwoProcessesSavingOneFileEachSaveWholeAndReportTheirOwnResult) {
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
            for (int round = 0; round < kWriterRounds; ++round) {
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
    EXPECT_EQ(static_cast<unsigned char>(last.at(1)), kWriterRounds - 1);
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}
