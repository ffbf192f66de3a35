// The settings files: which file is read, how each element is read, and the
// exact text written back at exit.
#include "demo_fixture.h"
#include "vexmoor.h"

#include <norvane/exception.h>

#include <functional>  // std::function: per-case checks

namespace {

using vexmoor_test::InTempDir;

// The application with its settings fields in reach.
class Probe : public norvane::vexmoor::Vexmoor {
public:
    using Vexmoor::mFullscreen;
    using Vexmoor::mHasDisplay;
    using Vexmoor::mHeight;
    using Vexmoor::mLoop;
    using Vexmoor::mMusicLoaded;
    using Vexmoor::mMute;
    using Vexmoor::mNoSound;
    using Vexmoor::mOsdDelay;
    using Vexmoor::mOsdLocation;
    using Vexmoor::mOsdShow;
    using Vexmoor::mScriptFilename;
    using Vexmoor::mSetupLoaded;
    using Vexmoor::mStart;
    using Vexmoor::mTitle;
    using Vexmoor::mWidth;
};

// Wraps the child elements in an XML declaration and a `demo` root, the root that loadSetup acts
// on; an empty string gives a root with no children, which the "defaults" case reads.
std::string demo(const std::string& children) {
    return "<?xml version=\"1.0\"?>\n<demo>\n" + children + "</demo>\n";
}

using Settings = InTempDir;

// Each case writes its own setup.xml and reads it with a fresh Probe, so no field carries over
// from one case to the next; each check looks only at the fields its case is about.
TEST_F(Settings, ReadsEachElementKind) {
    const struct {
        const char* name;
        const char* children;
        std::function<void(const Probe&)> check;
    } cases[] = {
        {"defaults", "",
         [](const Probe& p) {
             // An empty `demo` root still counts as loaded, and without a `display` element
             // mHasDisplay stays false, so no window is created.
             EXPECT_TRUE(p.mSetupLoaded);
             EXPECT_FALSE(p.mHasDisplay);
             EXPECT_EQ(p.mStart, 0.0f);
             EXPECT_FALSE(p.mLoop);
             EXPECT_TRUE(p.mOsdShow);
             EXPECT_EQ(p.mOsdLocation, 0);
             EXPECT_EQ(p.mOsdDelay, 2.0f);
         }},
        {"time", "<time start=\"12.5\" loop=\"on\"/>",
         [](const Probe& p) {
             // Loop is switched on by the exact value "on".
             EXPECT_EQ(p.mStart, 12.5f);
             EXPECT_TRUE(p.mLoop);
         }},
        {"two time elements: the last start counts, a later loop does not clear",
         "<time start=\"3\" loop=\"on\"/><time start=\"7\" loop=\"off\"/>",
         [](const Probe& p) {
             // The start follows the later element, 3 then 7 giving 7; loop is only ever switched
             // on, so a later "off" leaves it true.
             EXPECT_EQ(p.mStart, 7.0f);
             EXPECT_TRUE(p.mLoop);
         }},
        {"On is not on", "<time loop=\"On\"/><osd show=\"On\" location=\"Middle\"/>",
         [](const Probe& p) {
             // Values compare case by case: "On" is not "on" for loop and show, and "Middle" is
             // not "middle", so the location keeps 0 and show reads false rather than keeping its
             // default true.
             EXPECT_FALSE(p.mLoop);
             EXPECT_FALSE(p.mOsdShow);
             EXPECT_EQ(p.mOsdLocation, 0);
         }},
        {"osd delay 0 becomes 2", "<osd show=\"on\" location=\"bottom\" delay=\"0\"/>",
         [](const Probe& p) {
             // "bottom" maps to 2; a delay of 0 is replaced by the default 2 seconds.
             EXPECT_TRUE(p.mOsdShow);
             EXPECT_EQ(p.mOsdLocation, 2);
             EXPECT_EQ(p.mOsdDelay, 2.0f);
         }},
        {"osd delay that is no number becomes 2", "<osd delay=\"soon\"/>",
         [](const Probe& p) { EXPECT_EQ(p.mOsdDelay, 2.0f); }},
        {"repeated osd: the later overwrites, an absent show hides",
         "<osd show=\"on\" location=\"bottom\" delay=\"4\"/><other/><osd location=\"middle\"/>",
         [](const Probe& p) {
             // The second osd element overwrites all three fields: without show the bar is off,
             // "middle" gives 1, and the missing delay falls back to 2 instead of keeping the
             // earlier 4; the `other` element between them is passed over.
             EXPECT_FALSE(p.mOsdShow);
             EXPECT_EQ(p.mOsdLocation, 1);
             EXPECT_EQ(p.mOsdDelay, 2.0f);
         }},
        {"nosound then on", "<music mute=\"nosound\"/><music mute=\"on\" filename=\"a.ogg\"/>",
         [](const Probe& p) {
             // A later mute "on" does not clear the earlier "nosound": both flags end up set, and
             // with a.ogg absent from the directory no music is loaded.
             EXPECT_TRUE(p.mNoSound);
             EXPECT_TRUE(p.mMute);
             EXPECT_FALSE(p.mMusicLoaded);
         }},
        {"music that does not open leaves sound on", "<music filename=\"missing.ogg\"/>",
         [](const Probe& p) {
             // A file that fails to open leaves mNoSound false: sound stays on and only the music
             // is missing.
             EXPECT_FALSE(p.mNoSound);
             EXPECT_FALSE(p.mMusicLoaded);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // setup.xml is overwritten in each pass; setup.local.xml never exists here, so each
        // Probe's destructor writes nothing.
        mDir.write("setup.xml", demo(c.children));
        Probe probe;
        probe.loadSetup();
        c.check(probe);
    }
}

// Only the last music element decides whether music is held: a later file that cannot open drops
// the music opened before it, while a last element muted or set to "nosound" still reports the
// music as loaded.
TEST_F(Settings, SeveralMusicElementsKeepOnlyTheLastMusic) {
    mDir.write("tone.wav", vexmoor_test::toneWav(0.5));
    const struct {
        const char* children;
        bool loaded;
    } cases[] = {
        {"<music filename=\"tone.wav\"/><music mute=\"on\" filename=\"tone.wav\"/>", true},
        {"<music filename=\"tone.wav\"/><music filename=\"missing.wav\"/>", false},
        {"<music filename=\"tone.wav\"/><music mute=\"nosound\" filename=\"tone.wav\"/>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        mDir.write("setup.xml", demo(c.children));
        Probe probe;  // the sanitizer build sees any system left unreleased
        probe.loadSetup();
        EXPECT_EQ(probe.mMusicLoaded, c.loaded);
    }
}

// The numbers are read as strtol with base 0: "0x320" is hexadecimal 800 and the leading zero
// makes "010" octal 8.
TEST_F(Settings, ReadsTheDisplayElementWithStrtolBase0) {
    const struct {
        const char* children;
        int width, height;
        bool fullscreen;
        const char* title;
    } cases[] = {
        {"<display width=\"0x320\" height=\"010\" title=\"x\"/>", 800, 8, false, "x"},
        // Each element overwrites; fullscreen is only ever set; an absent
        // title reads as empty.
        {"<display width=\"1\" height=\"2\" fullscreen=\"on\" title=\"first\"/>"
         "<display width=\"640\" height=\"480\"/>",
         640, 480, true, ""},
        {"<display/>", 0, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        mDir.write("setup.xml", demo(c.children));
        Probe probe;  // one at a time: only one display may exist
        probe.loadSetup();
        // Any `display` element sets mHasDisplay, even an empty one, which leaves width and height
        // at 0.
        EXPECT_TRUE(probe.mHasDisplay);
        EXPECT_EQ(probe.mWidth, c.width);
        EXPECT_EQ(probe.mHeight, c.height);
        EXPECT_EQ(probe.mFullscreen, c.fullscreen);
        EXPECT_EQ(probe.mTitle, c.title);
    }
}

// When both files exist only setup.local.xml is read: the start comes out as 2, and the osd show
// "off" in setup.xml is not merged in, so the bar keeps its default true.
TEST_F(Settings, PrefersTheLocalFileAndNeverMerges) {
    mDir.write("setup.xml", demo("<time start=\"1\"/><osd show=\"off\"/>"));
    mDir.write("setup.local.xml", demo("<time start=\"2\"/>"));
    Probe probe;
    probe.loadSetup();
    EXPECT_EQ(probe.mStart, 2.0f);
    EXPECT_TRUE(probe.mOsdShow);
}

// The directory is empty; the message names setup.xml although setup.local.xml is tried first.
TEST_F(Settings, WithoutEitherFileThrows) {
    Probe probe;
    try {
        probe.loadSetup();
        FAIL() << "no exception";
    } catch (const norvane::Exception& e) {
        EXPECT_STREQ(e.what(), "[Vexmoor] Could not load 'setup.xml'");
    }
}

TEST_F(Settings, AMissingScriptThrows) {
    mDir.write("setup.xml", demo("<script filename=\"nope.xml\"/>"));
    Probe probe;
    try {
        probe.loadSetup();
        FAIL() << "no exception";
    } catch (const norvane::Exception& e) {
        // A missing script file throws, and mSetupLoaded stays false, so the destructor saves
        // nothing.
        EXPECT_STREQ(e.what(), "[Vexmoor] Could not find the script: 'nope.xml'");
    }
    EXPECT_FALSE(probe.mSetupLoaded);
}

TEST_F(Settings, ARootOtherThanDemoSetsUpNothingAndWritesNothing) {
    const std::string text = "<config>\n<time start=\"5\" loop=\"on\"/>\n</config>\n";
    mDir.write("setup.local.xml", text);
    {
        // A root other than `demo` neither throws nor sets any field; with mSetupLoaded false the
        // destructor leaves the local file exactly as it was.
        Probe probe;
        probe.loadSetup();
        EXPECT_FALSE(probe.mSetupLoaded);
        EXPECT_EQ(probe.mStart, 0.0f);
        EXPECT_FALSE(probe.mLoop);
    }
    EXPECT_EQ(mDir.read("setup.local.xml"), text);
}

TEST_F(Settings, OnlyTheSharedFileIsNeverWritten) {
    const std::string text = demo("<time start=\"1\"/>");
    mDir.write("setup.xml", text);
    {
        Probe probe;
        probe.loadSetup();
        // A changed start that would show up in the file if anything were written back.
        probe.mStart = 42.0f;
    }
    EXPECT_EQ(mDir.read("setup.xml"), text);
    EXPECT_FALSE(mDir.exists("setup.local.xml"));
}

// At exit the first time element takes start and loop and the first osd element takes show,
// location and delay, written with two decimals (12.345 gives "12.35", 3 gives "3.00"). The later
// time element stays as written although its 9 was the value loaded. Each music element's mute
// becomes "nosound". Comments and unknown elements are kept, indentation becomes tabs, and a blank
// line follows the declaration.
TEST_F(Settings, RewritesTheLocalFileAtExit) {
    mDir.write("setup.local.xml", "<?xml version=\"1.0\"?>\n"
                                  "<demo>\n"
                                  "  <time start=\"1\" loop=\"off\"/>\n"
                                  "  <music mute=\"nosound\" filename=\"x.ogg\"/>\n"
                                  "  <music mute=\"on\"/>\n"
                                  "  <!-- kept -->\n"
                                  "  <osd show=\"on\"/>\n"
                                  "  <other a=\"b\"><inner/></other>\n"
                                  "  <time start=\"9\"/>\n"
                                  "</demo>\n");
    {
        Probe probe;
        probe.loadSetup();
        EXPECT_EQ(probe.mStart, 9.0f);
        probe.mStart = 12.345f;
        probe.mLoop = true;
        probe.mOsdShow = false;
        probe.mOsdLocation = 1;
        probe.mOsdDelay = 3.0f;
    }
    EXPECT_EQ(mDir.read("setup.local.xml"),
              "<?xml version=\"1.0\"?>\n"
              "\n"
              "<demo>\n"
              "\t<time start=\"12.35\" loop=\"on\"/>\n"
              "\t<music mute=\"nosound\" filename=\"x.ogg\"/>\n"
              "\t<music mute=\"nosound\"/>\n"
              "\t<!-- kept -->\n"
              "\t<osd show=\"off\" location=\"middle\" delay=\"3.00\"/>\n"
              "\t<other a=\"b\">\n"
              "\t\t<inner/>\n"
              "\t</other>\n"
              "\t<time start=\"9\"/>\n"
              "</demo>\n");
}

// With no time element one is inserted as the first child; no osd element is added, and with no
// declaration in the input none is written.
TEST_F(Settings, InsertsAMissingTimeElementFirst) {
    mDir.write("setup.local.xml", "<demo><music mute=\"on\"/></demo>");
    {
        Probe probe;
        probe.loadSetup();
        probe.mStart = 12.0f;
    }
    EXPECT_EQ(mDir.read("setup.local.xml"), "<demo>\n"
                                            "\t<time start=\"12.00\" loop=\"off\"/>\n"
                                            "\t<music mute=\"on\"/>\n"
                                            "</demo>\n");
}

// Two scopes, each ending its Probe before the file is checked.
TEST_F(Settings, WritesNothingWhenTheLocalFileIsGoneOrChangedAtExit) {
    const std::string other = "<config/>";
    {
        mDir.write("setup.local.xml", demo(""));
        Probe probe;
        probe.loadSetup();
        // A file removed before destruction is not created again at exit.
        std::filesystem::remove("setup.local.xml");
    }
    EXPECT_FALSE(mDir.exists("setup.local.xml"));
    {
        mDir.write("setup.local.xml", demo(""));
        Probe probe;
        probe.loadSetup();
        // A file whose root is no longer `demo` at exit is left untouched, so the save reads the
        // file again rather than writing from what loadSetup read.
        mDir.write("setup.local.xml", "<config></config>");
    }
    EXPECT_EQ(mDir.read("setup.local.xml"), "<config></config>");
}

}  // namespace
