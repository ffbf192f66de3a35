// End to end: the real mirelon program under X, driven with real key presses.
#include "../../tests/display/display_fixture.h"  // openQuietly: the expected picture's window
#include "city.h"                                 // the effects, built as main builds them
#include "clear.h"
#include "demo_fixture.h"
#include "grow.h"
#include "mirelon_process.h"
#include "particles.h"
#include "start_failures.h"  // kStartFailures: each failure and its line

#include <norvane/dis_display.h>
#include <norvane/xml_parser.h>

#include <GL/gl.h>  // reading the expected picture back

#include <unistd.h>  // getpid for unique window titles

#include <cstdlib>
#include <filesystem>  // the stage's data directory
#include <functional>  // std::function: what a test does while the program runs
#include <fstream>     // the shipped timeline
#include <iterator>    // std::istreambuf_iterator

namespace {

using vexmoor_test::MirelonProcess;
using vexmoor_test::Picture;
using vexmoor_test::RunOptions;
using vexmoor_test::TempDir;

const char* const kTimeline = "<script>\n"
                              "  <effect name=\"clear\" start=\"0\" end=\"300\"/>\n"
                              "</script>\n";

struct SetupText {
    const char* time = "<time start=\"0\" loop=\"off\"/>";
    const char* music = "<music mute=\"nosound\"/>";
    const char* osd = "<osd show=\"on\" location=\"top\" delay=\"50\"/>";
};

constexpr double kTop = 0.93137;  // where the position bar's top place lies, in NDC

std::string uniqueTitle() {
    static int count = 0;
    return "mirelon-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

// A directory holding the timeline and a setup.local.xml, written with spaces
// so that a rewrite shows.
class Stage {
public:
    explicit Stage(const SetupText& setup, const std::string& timeline = kTimeline)
        : mTitle(uniqueTitle()) {
        mDir.write("timeline.xml", timeline);
        // The images every run reads at start, whatever the timeline holds.
        std::filesystem::create_directory(mDir.path() / "data");
        for (const char* name : {"font.png", "walls.png", "norvane.png"}) {
            std::filesystem::copy_file(std::filesystem::path(MIRELON_ASSET_DIR) / name,
                                       mDir.path() / "data" / name);
        }
        mSetup = std::string("<demo>\n  ") + setup.time + "\n  <display width=\"800\" " +
                 "height=\"600\" title=\"" + mTitle + "\"/>\n  " + setup.music + "\n  " +
                 setup.osd + "\n  <script filename=\"timeline.xml\"/>\n</demo>\n";
        mDir.write("setup.local.xml", mSetup);
    }

    const TempDir& dir() const { return mDir; }
    const std::string& title() const { return mTitle; }
    const std::string& setup() const { return mSetup; }

    // The value of an attribute of the first element `name` in setup.local.xml.
    std::string attribute(const std::string& name, const std::string& attribute) const {
        norvane::xml::XmlParser document;
        document.parse(mDir.read("setup.local.xml"));
        norvane::xml::IteratorConst it = document.getChildren(name);
        return ++it ? it->getAttribute(attribute) : "(none)";
    }

private:
    TempDir mDir;
    std::string mTitle;
    std::string mSetup;
};

// Presses `keys`, then Escape, and waits for the orderly end.
void pressThenQuit(Stage& stage, const std::string& keys) {
    MirelonProcess mirelon(stage.dir().path(), stage.title());
    ASSERT_TRUE(mirelon.waitForWindow()) << stage.dir().read("mirelon.log");
    mirelon.keys(keys + " Escape");
    ASSERT_TRUE(mirelon.waitForExit());
    EXPECT_EQ(mirelon.exitStatus(), 0) << stage.dir().read("mirelon.log");
}

TEST(Mirelon, RightThenEscapeRewritesTheLocalSetup) {
    Stage stage{SetupText{}};
    pressThenQuit(stage, "Right");
    EXPECT_EQ(stage.dir().read("setup.local.xml"),
              "<demo>\n"
              "\t<time start=\"0.00\" loop=\"off\"/>\n"
              "\t<display width=\"800\" height=\"600\" title=\"" +
                  stage.title() +
                  "\"/>\n"
                  "\t<music mute=\"nosound\"/>\n"
                  "\t<osd show=\"on\" location=\"top\" delay=\"50.00\"/>\n"
                  "\t<script filename=\"timeline.xml\"/>\n"
                  "</demo>\n");
}

TEST(Mirelon, KeysChangeWhatIsStored) {
    const struct {
        const char* keys;
        const char* element;
        const char* attribute;
        const char* expected;
    } cases[] = {
        {"m", "music", "mute", "on"},
        {"ctrl+o", "osd", "show", "off"},
        {"o o", "osd", "location", "middle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupText setup;
        setup.music = "<music mute=\"off\" filename=\"missing.ogg\"/>";
        Stage stage(setup);
        pressThenQuit(stage, c.keys);
        EXPECT_EQ(stage.attribute(c.element, c.attribute), c.expected);
    }
}

TEST(Mirelon, CtrlTStoresTheStartMark) {
    Stage stage{SetupText{}};
    pressThenQuit(stage, "Right ctrl+t");
    const double start = std::atof(stage.attribute("time", "start").c_str());
    EXPECT_GE(start, 5.0);
    EXPECT_LT(start, 100.0);
}

// The position bar's middle row and a point on it away from the marks.
bool barDrawnAt(const Picture& picture, double ndcY) {
    const int y = static_cast<int>((1.0 - ndcY) / 2.0 * picture.height);
    const auto pixel = picture.at(picture.width / 4, y);
    // Black at 0.6 over the light background: darker than 0.5 in every channel.
    return pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128;
}

// Takes screenshots until `test` holds for one; false when the program ended
// first. A picture that never comes is left to CTest's timeout.
template <typename TTest>
bool waitForPicture(MirelonProcess& mirelon, Picture& picture, TTest test) {
    while (!mirelon.poll()) {
        if (mirelon.screenshot(picture) && test(picture)) {
            return true;
        }
    }
    return false;
}

// Clear's pale blue-grey across the middle: a frame has been drawn.
bool clearDrawn(const Picture& picture) {
    const auto p = picture.at(picture.width / 2, picture.height / 2);
    return std::abs(p[0] - 204) < 8 && std::abs(p[1] - 204) < 8 && std::abs(p[2] - 229) < 8;
}

TEST(Mirelon, AfterRightThePositionBarIsAtTheTop) {
    Stage stage{SetupText{}};
    MirelonProcess mirelon(stage.dir().path(), stage.title());
    ASSERT_TRUE(mirelon.waitForWindow()) << stage.dir().read("mirelon.log");
    Picture picture;
    ASSERT_TRUE(waitForPicture(mirelon, picture, clearDrawn));
    EXPECT_FALSE(barDrawnAt(picture, kTop));  // hidden until a key shows it

    mirelon.keys("Right");
    ASSERT_TRUE(
        waitForPicture(mirelon, picture, [](const Picture& p) { return barDrawnAt(p, kTop); }));
    EXPECT_FALSE(barDrawnAt(picture, 0.0));
    EXPECT_FALSE(barDrawnAt(picture, -kTop));
    // The bar lies on Clear's white top: the rows above it stay light.
    EXPECT_GT(picture.at(picture.width / 4, 2)[0], 200);
}

// With looping off the program ends by itself (exit status 0) once the music
// is over, or without music once the clock passes 300 seconds; that end
// writes nothing back.
TEST(Mirelon, EndsByItselfAtTheEndAndWritesNothing) {
    const struct {
        const char* name;
        const char* time;
        const char* music;
        double minSeconds;
    } cases[] = {
        {"a 2-second music", "<time start=\"0\" loop=\"off\"/>",
         "<music mute=\"off\" filename=\"tone.wav\"/>", 2.0},
        {"no music, start mark 299", "<time start=\"299\" loop=\"off\"/>",
         "<music mute=\"nosound\"/>", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupText setup;
        setup.time = c.time;
        setup.music = c.music;
        Stage stage(setup);
        stage.dir().write("tone.wav", vexmoor_test::toneWav(2.0));
        MirelonProcess mirelon(stage.dir().path(), stage.title());
        ASSERT_TRUE(mirelon.waitForExit()) << stage.dir().read("mirelon.log");
        EXPECT_EQ(mirelon.exitStatus(), 0) << stage.dir().read("mirelon.log");
        EXPECT_GE(mirelon.secondsToExit(), c.minSeconds);
        EXPECT_EQ(stage.dir().read("setup.local.xml"), stage.setup());
    }
}

// The x of the white position mark on the bar at the top, or -1.
int positionMarkX(const Picture& picture) {
    if (!barDrawnAt(picture, kTop)) {
        return -1;
    }
    const int y = static_cast<int>((1.0 - kTop) / 2.0 * picture.height);
    // Inside the bar only: the background beside it is white as well.
    for (int x = picture.width * 11 / 1000; x < picture.width * 985 / 1000; ++x) {
        const auto p = picture.at(x, y);
        if (p[0] > 180 && p[1] > 180 && p[2] > 180) {
            return x;
        }
    }
    return -1;
}

TEST(Mirelon, WithLoopingOnKeepsRunningFromTheStart) {
    SetupText setup;
    setup.time = "<time start=\"299\" loop=\"on\"/>";
    Stage stage(setup);
    MirelonProcess mirelon(stage.dir().path(), stage.title());
    ASSERT_TRUE(mirelon.waitForWindow()) << stage.dir().read("mirelon.log");
    mirelon.keys("o");  // show the bar: its position mark tells the time
    // Past the end the clock goes back to 0: the mark moves to the bar's left.
    Picture picture;
    ASSERT_TRUE(waitForPicture(mirelon, picture, [](const Picture& p) {
        const int x = positionMarkX(p);
        return x >= 0 && x < p.width / 4;
    }));
    ASSERT_FALSE(mirelon.poll()) << "ended with status " << mirelon.exitStatus();
    mirelon.keys("Escape");
    ASSERT_TRUE(mirelon.waitForExit());
    EXPECT_EQ(mirelon.exitStatus(), 0);
    EXPECT_NE(stage.dir().read("setup.local.xml"), stage.setup());  // an orderly end
}

// Clear, City and Grow, held at 50 s: City at its local time 0, where nothing
// twists yet, and Grow halfway, so that their pictures depend only on the
// random values their constructors drew (City's heights, Grow's strands and
// the places of its names).
const char* const kRandomTimeline = R"(<script>
  <effect name="clear" start="0" end="300"/>
  <effect name="city" start="50" end="300">
    <spline name="color" type="linear"><key time="0" value="1"/><key time="1" value="1"/></spline>
    <spline name="height" type="linear"><key time="0" value="-5"/><key time="1" value="-5"/></spline>
  </effect>
  <effect name="grow" start="0" end="100">
    <spline name="camera1" type="linear"><key time="0" value="200"/><key time="1" value="200"/></spline>
    <spline name="camera2" type="linear"><key time="0" value="0"/><key time="1" value="0"/></spline>
    <spline name="camera3" type="linear"><key time="0" value="60"/><key time="1" value="60"/></spline>
    <spline name="alpha" type="linear"><key time="0" value="1"/><key time="1" value="1"/></spline>
  </effect>
</script>
)";

// What the program shows of kRandomTimeline at 50 s when main constructs
// its effects in their order: the effects built here in that order from a
// fresh random sequence (Overlay and Credz draw no random values), drawn as
// the timeline drives them on an 800 x 600 window. Rows top to bottom.
Picture expectedRandomPicture(const std::filesystem::path& stage) {
    testfiles::WorkingDir cwd(stage);  // Clear's asset manager reads ./data
    std::srand(1);                     // the sequence of a program that never seeds
    Common common;
    Clear clear;
    City city(&common);
    const auto particles = std::make_unique<Particles>(&common);  // large: off the stack
    Grow grow(&common);

    norvane::display::WindowMode mode;
    mode.width = 800;
    mode.height = 600;
    mode.resizable = true;
    norvane::display::DisplayGL display(mode);
    clear.mDisplay = city.mDisplay = grow.mDisplay = &display;
    Picture picture{800, 600, std::vector<std::uint8_t>(800 * 600 * 3)};
    std::vector<displaytest::Call> log;
    displaytest::RecordingListener timeline("timeline", &log);
    timeline.frameHook = [&] {
        clear.update(0.0f, 0.0f, 0.0f);
        city.spline(0.0f, "color", 1.0f);
        city.spline(0.0f, "height", -5.0f);
        city.update(0.0f, 0.0f, 0.0f);
        grow.spline(50.0f, "camera1", 200.0f);
        grow.spline(50.0f, "camera2", 0.0f);
        grow.spline(50.0f, "camera3", 60.0f);
        grow.spline(50.0f, "alpha", 1.0f);
        grow.update(50.0f, 0.0f, 0.5f);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int row = 0; row < 600; ++row) {  // GL's rows run bottom to top
            glReadPixels(0, 599 - row, 800, 1, GL_RGB, GL_UNSIGNED_BYTE, &picture.rgb[row * 2400]);
        }
    };
    display.addListener(&timeline);
    displaytest::openQuietly(display);
    city.begin();
    grow.begin();
    // Later frames start from the state the effects left (line width, depth
    // test), as the program's do.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(display.update());
    }
    return picture;
}

// The pixels in which two pictures of the same size differ.
int differingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return a.width * a.height + 1;
    }
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        n += std::abs(a.rgb[i] - b.rgb[i]) > 2 || std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 2 ||
             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 2;
    }
    return n;
}

// main constructs Clear, City, Particles, Overlay, Credz and Grow in this
// order, which decides the random values each one draws: held at 50 s
// (Space pauses, T seeks to the start mark), the program shows what effects
// built here in that order show.
TEST(Mirelon, ConstructsTheEffectsInTheirOrder) {
    SetupText setup;
    setup.time = "<time start=\"50\" loop=\"off\"/>";
    setup.osd = "<osd show=\"off\"/>";
    Stage stage(setup, kRandomTimeline);
    const Picture expected = expectedRandomPicture(stage.dir().path());
    MirelonProcess mirelon(stage.dir().path(), stage.title());
    ASSERT_TRUE(mirelon.waitForWindow()) << stage.dir().read("mirelon.log");
    mirelon.keys("space t");
    Picture picture;
    const bool same = waitForPicture(
        mirelon, picture, [&](const Picture& p) { return differingPixels(p, expected) == 0; });
    EXPECT_TRUE(same) << differingPixels(picture, expected) << " pixels differ";
    mirelon.keys("Escape");
    ASSERT_TRUE(mirelon.waitForExit());
    EXPECT_EQ(mirelon.exitStatus(), 0) << stage.dir().read("mirelon.log");
}

// The shipped timeline, started where the entries that load the font run: the
// generated images decode, every effect draws, no GL error is reported, and
// Escape still ends the program in order.
TEST(Mirelon, PlaysTheShippedTimeline) {
    std::ifstream file(MIRELON_CONTENT_DIR "/timeline.xml", std::ios::binary);
    const std::string timeline{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(timeline.empty());
    for (const char* start : {"100", "131"}) {  // grow and particles; credz and city
        SCOPED_TRACE(start);
        const std::string time = std::string("<time start=\"") + start + "\" loop=\"off\"/>";
        SetupText setup;
        setup.time = time.c_str();
        Stage stage(setup, timeline);
        MirelonProcess mirelon(stage.dir().path(), stage.title());
        ASSERT_TRUE(mirelon.waitForWindow()) << stage.dir().read("mirelon.log");
        // The overlay shades the top edge into black over everything else.
        Picture picture;
        ASSERT_TRUE(waitForPicture(mirelon, picture, [](const Picture& p) {
            const auto edge = p.at(p.width / 2, 0);
            return edge[0] < 40 && edge[1] < 40 && edge[2] < 40;
        })) << stage.dir().read("mirelon.log");
        mirelon.keys("Escape");
        ASSERT_TRUE(mirelon.waitForExit());
        EXPECT_EQ(mirelon.exitStatus(), 0) << stage.dir().read("mirelon.log");
        EXPECT_EQ(stage.dir().read("mirelon.log").find("GL-error"), std::string::npos)
            << stage.dir().read("mirelon.log");
    }
}

// How a run that ended went: its exit status and what it wrote on stderr.
struct Ending {
    int status = -1;
    std::string errors;
};

// Runs the program until it ends by itself; `during` acts on the running
// program first (e.g. waits for the window and presses keys).
Ending runToTheEnd(const Stage& stage, RunOptions options = {},
                   const std::function<void(MirelonProcess&)>& during = {}) {
    options.stderrApart = true;
    MirelonProcess mirelon(stage.dir().path(), stage.title(), options);
    if (during) {
        during(mirelon);
    }
    Ending ending;
    EXPECT_TRUE(mirelon.waitForExit()) << stage.dir().read("mirelon.log");
    ending.status = mirelon.exitStatus();
    ending.errors = stage.dir().read("mirelon.err");
    return ending;
}

void quitOnceShown(MirelonProcess& mirelon) {
    ASSERT_TRUE(mirelon.waitForWindow());
    mirelon.keys("Escape");
}

// Every failure ends the program with exit status 1 and one line on stderr:
// the file it came from and the message as it stands (after what a library
// printed itself). Nothing is saved.
TEST(Mirelon, AFailureEndsTheProgramWithOneLineNamingItsFile) {
    for (const auto& c : vexmoor_test::kStartFailures) {
        SCOPED_TRACE(c.name);
        Stage stage{SetupText{}};
        c.spoil(stage.dir());
        const bool settings = stage.dir().exists("setup.local.xml");
        const std::string before = settings ? stage.dir().read("setup.local.xml") : "";
        const Ending ending = runToTheEnd(stage);
        EXPECT_EQ(ending.status, 1);
        EXPECT_EQ(ending.errors, c.line);
        if (settings) {
            EXPECT_EQ(stage.dir().read("setup.local.xml"), before);
        }
    }
}

// Settings broken while the program ran cannot be rewritten at exit.
TEST(Mirelon, SettingsThatNoLongerParseAtExitEndTheProgramWithTheirLine) {
    Stage stage{SetupText{}};
    const Ending ending = runToTheEnd(stage, {}, [&](MirelonProcess& mirelon) {
        ASSERT_TRUE(mirelon.waitForWindow());
        stage.dir().write("setup.local.xml", "<demo>\n<osd\n");
        mirelon.keys("Escape");
    });
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(
        ending.errors,
        "mirelon: setup.local.xml: (error at line 3, col 1); EOF (when reading tag at 1:7)\n");
    EXPECT_EQ(stage.dir().read("setup.local.xml"), "<demo>\n<osd\n");
}

// The show runs with what was read; one line says what is missing and why.
TEST(Mirelon, AScriptReadInPartIsReportedAndTheShowRuns) {
    Stage stage(SetupText{}, "<script>\n"
                             "  <effect name=\"clear\" start=\"0\" end=\"300\"/>\n"
                             "  <effect name=\"grow\" start=\"0\" end=\"300\">\n"
                             "    <spline name=\"alpha\"/>\n"
                             "  </effect>\n"
                             "</script>\n");
    const Ending ending = runToTheEnd(stage, {}, quitOnceShown);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.errors, "mirelon: timeline.xml: read only in part: the spline \"alpha\" has "
                             "no key (in the effect \"grow\")\n");
}

// A save that cannot be written (here: beyond a file-size limit) loses the
// changes, says so, and leaves the old file and the exit status alone.
TEST(Mirelon, ASaveThatFailsIsReportedAndTheExitStaysNormal) {
    const std::string padding = "<!-- " + std::string(8000, '.') + " -->";
    SetupText setup;
    setup.osd = padding.c_str();
    Stage stage(setup);
    RunOptions options;
    options.fileSizeLimit = 4096;
    const Ending ending = runToTheEnd(stage, options, [](MirelonProcess& mirelon) {
        ASSERT_TRUE(mirelon.waitForWindow());
        mirelon.keys("m Escape");  // a change to save
    });
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.errors, "mirelon: setup.local.xml: could not save the settings\n");
    EXPECT_EQ(stage.dir().read("setup.local.xml"), stage.setup());
}

// Without a sound device (no sound server, no ALSA device) the music plays on
// the silent output, and one line says so instead of ALSA's own messages.
TEST(Mirelon, WithoutASoundDeviceOneLineSaysTheMusicPlaysSilently) {
    SetupText setup;
    setup.music = "<music mute=\"off\" filename=\"tone.wav\"/>";
    Stage stage(setup);
    stage.dir().write("tone.wav", vexmoor_test::toneWav(1.0));
    stage.dir().write("alsa.conf", "");  // defines no device at all
    RunOptions options;
    options.environment = {{"SDL_AUDIODRIVER", ""},
                           {"PULSE_SERVER", "unix:/nonexistent"},
                           {"PIPEWIRE_REMOTE", "/nonexistent"},
                           {"ALSA_CONFIG_PATH", (stage.dir().path() / "alsa.conf").string()}};
    const Ending ending = runToTheEnd(stage, options);  // the music's end ends it
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.errors, "mirelon: no audio device found: the music plays silently\n");
}

}  // namespace
