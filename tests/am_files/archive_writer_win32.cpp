// One of the two writers of the side-by-side save test on Windows, where no
// process can be forked: archive_writer <folder> <writer> <start event>.
// Waits for the event, saves settings.xml in the folder kWriterRounds times
// and exits 0, or 1 as soon as a save fails, 3 on bad arguments.
#include "norvane/am_archive.h"

#include "am_record.h"    // makeRecord
#include "two_writers.h"  // saveOf, kWriterRounds

#include <cstdlib>  // std::atoi

#include <windows.h>  // OpenEventA, WaitForSingleObject

int main(int argc, char** argv) {
    if (argc != 4) {
        return 3;
    }
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (start == nullptr || WaitForSingleObject(start, INFINITE) != WAIT_OBJECT_0) {
        return 3;
    }
    CloseHandle(start);
    const int writer = std::atoi(argv[2]);
    norvane::am::ArchiveDirectory archive(argv[1]);
    for (int round = 0; round < amtest::kWriterRounds; ++round) {
        if (!archive.writeFile(amtest::makeRecord("settings.xml", amtest::saveOf(writer, round)))) {
            return 1;
        }
    }
    return 0;
}
