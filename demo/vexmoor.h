// vexmoor::Vexmoor, the application object of the demonstration: settings,
// display, music, timeline, clock, keys and the position bar.
#ifndef VEXMOOR_VEXMOOR_H
#define VEXMOOR_VEXMOOR_H

#include "effect.h"  // vexmoor::Effect, what addEffect registers

#include <norvane/am_assetmanager.h>  // am::AssetManager: settings and script files
#include <norvane/dis_listener.h>     // display::Listener, the base; display::InputEvent
#include <norvane/scr_script.h>       // script::Script, the timeline

#include <memory>  // std::unique_ptr owning the display
#include <string>  // title and script file name

namespace FMOD {
class System;
class Sound;
class Channel;
}  // namespace FMOD

namespace norvane {
namespace display {
class DisplayGL;
}

namespace vexmoor {

// The one application object, on main's stack. Call order: construct,
// loadSetup, addEffect for each effect, run, destroy. All on the main thread.
//
// "With music" means the music was opened and sound is not switched off; only
// then is the music library called after opening. Without music the clock is
// the display's timer alone and the run is mLength (300) seconds long.
class Vexmoor : public display::Listener {
public:
    Vexmoor();

    // Writes the settings back (when they were loaded and no exception is
    // on its way out), deletes the display, then releases the music, the
    // script and the asset manager. An XML error in setup.local.xml at this
    // point ends the program as main ends it on a failure: one line on
    // stderr, exit status 1.
    ~Vexmoor() override;

    Vexmoor(const Vexmoor&) = delete;
    Vexmoor& operator=(const Vexmoor&) = delete;

    // Reads setup.local.xml, else setup.xml, once, and acts on it: opens the
    // display object, the music and the script. A root element other than
    // `demo` sets nothing up; a script read only in part is reported in one
    // line on stderr. Throws norvane::Exception "[Vexmoor] Could not load
    // 'setup.xml'" when neither file exists, "[Vexmoor] Could not find the
    // script: '%s'" for a missing script file, and passes on the errors of the
    // XML parser, the display and the music's version check; those about a
    // file (the settings, the script) come as a vexmoor::FileError naming it.
    void loadSetup();

    // Rewrites the start mark, looping, mute and position-bar settings into
    // setup.local.xml when that file exists with the root `demo`; writes
    // nothing otherwise. A write that fails is reported in one line on
    // stderr and changes nothing. Throws the XML parser's norvane::Exception
    // as a vexmoor::FileError naming setup.local.xml.
    void saveSetup();

    // Opens the music stream (nothing when sound is off). Failing to open is
    // silent and leaves the program without music; music opened before is
    // released first. Music opened on the silent output (no audio device) is
    // reported in one line on stderr. Throws norvane::Exception when the music library is
    // older than the version this program needs.
    void loadMusic(const char* filename);

    // Creates the display object (GLFW initialised, no window yet) and listens
    // to it. Throws the display's norvane::Exception.
    void openDisplay(int width, int height, bool fullscreen, const std::string& title);

    // Registers an effect under a name (a later one replaces an earlier one)
    // and hands it the display. The effect is not owned. Throws
    // std::bad_alloc only.
    void addEffect(const std::string& name, Effect* effect);

    // Without a `display` element returns at once; otherwise opens the window,
    // starts the music (music that cannot play is released: the run goes on
    // without it), seeks to the start mark and runs the frame loop until the
    // window closes. Throws the display's norvane::Exception; anything an
    // effect throws passes through.
    void run();

    // t < 0 reads the clocks into mTime and mMusicTime; t >= 0 seeks the
    // clock (and the music) to t seconds: the music to its start for NaN, to
    // its end beyond its range of milliseconds. Needs the display. Throws
    // nothing.
    void setTime(float t);

    // Once a frame: services the music, loops or ends the program (exit(0)) at
    // the end, reads the clock, updates the timeline and draws the bar.
    void onFrame() override;

    // The keys: Escape and Q close (3), Left/Right seek, Space pauses, T and
    // Ctrl+T jump to and set the start mark, M mutes, O and Ctrl+O work the
    // position bar. Returns 0 for every other key. Throws nothing.
    int onKeyDown(display::InputEvent* event) override;

    // Draws the position bar in normalised device coordinates. Needs the GL
    // context. Throws nothing.
    void drawOSD();

    // Emits the four corners (x0, y+dy0), (x1, y+dy0), (x1, y+dy1), (x0, y+dy1)
    // at z 0, and the first corner again when `close` is set. Throws nothing.
    static void emitBar(float y, float x0, float dy0, float x1, float dy1, bool close);

protected:
    bool withMusic() const { return mMusicLoaded && !mNoSound; }
    // Releases whatever music handles are held (sound, then system).
    void releaseMusic();
    // Deletes the display, then releases the music.
    void release();

    std::unique_ptr<display::DisplayGL> mDisplay;  // created by openDisplay
    bool mMusicLoaded = false;                     // the music was opened
    FMOD::System* mSystem = nullptr;
    FMOD::Sound* mSound = nullptr;
    FMOD::Channel* mChannel = nullptr;  // replaced by every playSound
    bool mMute = false;                 // music muted (mute "on", key M)
    bool mNoSound = false;              // sound off altogether (mute "nosound")
    float mLength = 300.0f;             // the music's length once it plays, else 300 s
    bool mSetupLoaded = false;          // settings read: loadSetup is done, saveSetup at exit
    bool mHasDisplay = false;           // the settings had a `display` element
    bool mLoop = false;                 // start over at the end
    bool mPaused = false;
    float mStart = 0.0f;      // start mark, seconds
    float mMusicTime = 0.0f;  // music position; without music the timeline time
    float mTime = 0.0f;       // timeline time handed to the script
    float mPausedAt = 0.0f;   // the time held while paused; every seek sets it
    bool mFullscreen = false;
    std::string mTitle;
    int mHeight = 0;
    int mWidth = 0;
    bool mOsdShow = true;          // position bar switched on
    int mOsdLocation = 0;          // 0 top, 1 middle, 2 bottom
    float mOsdDelay = 2.0f;        // seconds the bar stays after a key
    float mLastKeyTime = -100.0f;  // mTime at the last key that shows the bar
    std::string mScriptFilename;
    am::AssetManager mAssetManager;  // the directory "./": settings and script
    script::Script mScript;

private:
    // Plays the music from its beginning on a free channel with the mute
    // state applied; when it cannot play, releases the music and returns false.
    bool startMusic();
};

}  // namespace vexmoor
}  // namespace norvane

#endif
