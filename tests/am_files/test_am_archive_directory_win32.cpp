// The directory archive's writes on Windows: a read-only file is not
// replaced, and two processes saving one file take turns.
#include "directory_archive_fixture.h"  // DirectoryArchive, makeRecord, contents

#include "two_writers.h"    // saveOf, isOneWholeSave, kWriterRounds
#include "win32_program.h"  // besideThisProgram: the writer program

#include <set>     // directory listings
#include <string>  // paths and contents

#include <windows.h>  // SetFileAttributesA, CreateProcessA, CreateEventA

using namespace amtest;

// Replacing a file needs only the folder's permission there too: the archive
// itself refuses a file marked read-only, which writing in place would fail.
TEST_F(DirectoryArchive, AReadOnlyFileIsNotReplaced) {
    put("readonly.txt", "old");
    const std::string path = mRoot + "/readonly.txt";
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ArchiveDirectory archive(mRoot);
    EXPECT_FALSE(archive.writeFile(makeRecord("readonly.txt", "new")));
    EXPECT_EQ(get("readonly.txt"), "old");
    EXPECT_EQ(listing(), std::set<std::string>{"readonly.txt"});
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can be removed
}

// Two processes save one file over and over, started together: every save
// succeeds, the file ends as the last round of one writer, whole, and no
// temporary is left.
TEST_F(DirectoryArchive, TwoProcessesSavingOneFileEachSaveWholeAndReportTheirOwnResult) {
    const std::string eventName = "norvane-writers-" + std::to_string(GetCurrentProcessId());
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(start, nullptr);
    const std::string program = testfiles::besideThisProgram("archive_writer.exe");
    PROCESS_INFORMATION writers[2] = {};
    for (int writer = 0; writer < 2; ++writer) {
        std::string commandLine =
            "\"" + program + "\" \"" + mRoot + "\" " + std::to_string(writer) + " " + eventName;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &writers[writer]))
            << "could not start " << program << ": error " << GetLastError();
    }
    SetEvent(start);
    for (PROCESS_INFORMATION& writer : writers) {
        WaitForSingleObject(writer.hProcess, INFINITE);
        DWORD code = 2;
        GetExitCodeProcess(writer.hProcess, &code);
        EXPECT_EQ(code, 0u) << "1: a save failed, 3: the writer could not start";
        CloseHandle(writer.hThread);
        CloseHandle(writer.hProcess);
    }
    CloseHandle(start);
    const std::string last = get("settings.xml");
    EXPECT_TRUE(isOneWholeSave(last));
    EXPECT_EQ(static_cast<unsigned char>(last.at(1)), kWriterRounds - 1);
    EXPECT_EQ(listing(), std::set<std::string>{"settings.xml"});
}
