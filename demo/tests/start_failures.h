// The failures that end mirelon at start or at its first frames, each with
// the one line it prints on stderr: the real program's tests on Linux and on
// Windows spoil a stage folder (its settings, timeline and data/) with each.
#ifndef VEXMOOR_TEST_START_FAILURES_H
#define VEXMOOR_TEST_START_FAILURES_H

#include "test_files.h"  // testfiles::TempDir: the stage folder

#include <filesystem>  // removing a file
#include <string>      // the lines

namespace vexmoor_test {

struct StartFailure {
    const char* name;
    void (*spoil)(const testfiles::TempDir& stage);
    const char* line;
};

inline const StartFailure kStartFailures[] = {
    {"settings that do not parse",
     [](const testfiles::TempDir& stage) {
         stage.write("setup.local.xml", "<demo>\n  <time start=\"1\"/>\n  <osd show=\"on\"\n");
     },
     "mirelon: setup.local.xml: (error at line 4, col 1); EOF (when reading tag at 2:20)\n"},
    {"no settings",
     [](const testfiles::TempDir& stage) {
         std::filesystem::remove(stage.path() / "setup.local.xml");
     },
     "mirelon: setup.xml: [Vexmoor] Could not load 'setup.xml'\n"},
    {"a script that does not parse",
     [](const testfiles::TempDir& stage) {
         stage.write("timeline.xml", "<script>\n"
                                     "  <effect name=\"grow\" start=\"0\" end=\"9\">\n"
                                     "    <spline name=\"alpha\">\n"
                                     "      <key time=\"0\" value=\"1\"/>\n"
                                     "      <key time=\"1\" value=\"0\"\n");
     },
     "mirelon: timeline.xml: (error at line 6, col 1); EOF (when reading tag at 4:32)\n"},
    {"no script",
     [](const testfiles::TempDir& stage) {
         std::filesystem::remove(stage.path() / "timeline.xml");
     },
     "mirelon: timeline.xml: [Vexmoor] Could not find the script: 'timeline.xml'\n"},
    {"an image that does not decode",
     [](const testfiles::TempDir& stage) {
         stage.write("data/walls.png", stage.read("data/walls.png").substr(0, 200));
     },
     // libpng's own message comes first.
     "libpng error: Read Error\n"
     "mirelon: data/walls.png: [loadPNG] Error when decoding png-file!\n"},
    {"a font that does not decode at its first use",
     [](const testfiles::TempDir& stage) {
         stage.write("data/font.png", "no picture");
         stage.write("timeline.xml", "<script>\n"
                                     "  <effect name=\"clear\" start=\"0\" end=\"9\"/>\n"
                                     "  <effect name=\"credz\" start=\"0\" end=\"9\"/>\n"
                                     "</script>\n");
     },
     "mirelon: data/font.png: Display::Resource; Could not read (or decode) image "
     "'font.png' (am msg was '[loadPNG] Not a png-file! Header is wrong!')\n"},
};

}  // namespace vexmoor_test

#endif
