// A real window for the effects that draw text: ./data holds a font sheet,
// the display reads it through the fixture's asset manager, and effects run
// inside frames.
#ifndef VEXMOOR_TEST_FONT_EFFECT_FIXTURE_H
#define VEXMOOR_TEST_FONT_EFFECT_FIXTURE_H

#include "../../tests/display/display_fixture.h"  // openQuietly, RecordingListener
#include "../../tests/display/font_sheet.h"       // Sheet, writePng, feedback
#include "demo_fixture.h"                         // InTempDir

#include <norvane/am_assetmanager.h>  // the display's asset manager
#include <norvane/dis_display.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vexmoor_test {

// Every printable glyph inked in columns 0 .. 7 of its cell.
inline fontsheet::Sheet textSheet() {
    fontsheet::Sheet sheet;
    for (int g = 33; g < 127; ++g) {
        sheet.inkGlyph(g, 7);
    }
    return sheet;
}

class FontEffectGL : public InTempDir {
protected:
    FontEffectGL() {
        std::filesystem::create_directory("data");
        mAssets.addArchive("data");
        norvane::display::WindowMode mode = displaytest::smallWindow();
        mode.width = 320;
        mode.height = 240;
        mDisplay = std::make_unique<norvane::display::DisplayGL>(mode);
        mDisplay->mAssetManager = &mAssets;
        mDisplay->addListener(&mListener);
        displaytest::openQuietly(*mDisplay);
    }

    void writeFont() { fontsheet::writePng(textSheet(), "data/font.png"); }

    // Runs `body` inside one frame.
    void inFrame(const std::function<void()>& body) {
        mListener.frameHook = body;
        ASSERT_TRUE(mDisplay->update());
        mListener.frameHook = nullptr;
    }

    norvane::am::AssetManager mAssets;
    std::vector<displaytest::Call> mLog;
    displaytest::RecordingListener mListener{"effect", &mLog};
    std::unique_ptr<norvane::display::DisplayGL> mDisplay;
};

}  // namespace vexmoor_test

#endif
