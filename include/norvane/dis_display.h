// norvane::display::DisplayGL: the one window with its OpenGL context, the
// timer, the frame loop and the input dispatch to listeners.
#ifndef NORVANE_DIS_DISPLAY_H
#define NORVANE_DIS_DISPLAY_H

#include "norvane/dis_glcheck.h"   // checkGLError, isExtensionSupported: for every GL user
#include "norvane/dis_listener.h"  // Listener, InputEvent, key codes
#include "norvane/mb_matrix.h"     // Matrix4f: the view and model matrices
#include "norvane/mb_vector3.h"    // Vector3: drawBox's centre and half size

#include <cstddef>  // std::size_t: listener indices
#include <string>   // std::string: the window title
#include <vector>   // std::vector: the listeners

namespace norvane {
namespace am {
class AssetManager;
}  // namespace am

namespace display {

// The window's settings.
struct WindowMode {
    std::string title = "The Untitled Application";
    int width = 800;  // drawing area in pixels
    int height = 600;
    int bits = 32;  // colour depth; kept, GLFW chooses its own
    bool fullscreen = false;
    bool resizable = false;
};

// The window-and-device object. Only one exists at a time; everything runs
// on the thread that constructed it.
class DisplayGL {
public:
    // The view matrix: cameras are written into it directly, then loaded
    // with loadModelView. Identity at the start of every frame.
    mathbase::Matrix4f mView;
    // The model matrix. Identity at the start of every frame.
    mathbase::Matrix4f mModel;

    // Initialises GLFW; no window yet. Throws norvane::Exception "Could not
    // open another GLFW-device" while another display exists.
    explicit DisplayGL(const WindowMode& mode);
    // Shuts GLFW down (closing the window). Listeners are not told.
    ~DisplayGL();

    DisplayGL(const DisplayGL&) = delete;
    DisplayGL& operator=(const DisplayGL&) = delete;

    // Opens the window, initialises GLEW, writes debug.gl.log into the
    // working directory and installs the input callbacks; on an open display
    // re-applies the stored size and installs the callbacks again. Throws
    // norvane::Exception "Could not open window" or "DisplayGL: Could not
    // initialize GLEW!".
    void open();
    // Closes the window without asking the listeners.
    void close();
    // Runs one frame; false once the window is closed.
    bool update();
    // Runs frames until the window closes.
    void run();

    // Appends a listener (not owned); on an open display it gets onResize
    // with the current size at once.
    void addListener(Listener* listener);
    // Asks every listener's onClose; true (and the display marked closed)
    // when none vetoes, or when the display is not open.
    bool requestClose();

    // Seconds on GLFW's timer (0 when the window opened).
    double getTime() const;
    // Sets the timer and starts a new frame-rate measurement.
    void setTime(double t);
    void sleep(double seconds);
    // Mode 2 holds the frame rate down to fps; any other mode, or an fps of
    // 0 or less, runs unlimited.
    void setFrameLimit(int mode, float fps);
    // The frame rate measured over the last interval of about a second; 0
    // until the first interval has ended.
    float getFps() const { return mFps; }
    // The stored window settings; width and height follow a resizable
    // window's real size.
    const WindowMode& getMode() const { return mMode; }

    // Loads m as the projection matrix; GL_PROJECTION stays the matrix mode.
    void setProjectionMatrix(const mathbase::Matrix4f& m);
    // Loads mView × mModel into GL_MODELVIEW.
    void loadModelView();
    // mModel = m, then loadModelView.
    void setModelMatrix(const mathbase::Matrix4f& m);
    // mView = m, then loadModelView.
    void setViewMatrix(const mathbase::Matrix4f& m);

    // Immediate-mode drawing with the caller's GL state (colour, matrices,
    // blending, texturing), in the current model-view space; none of them
    // reads or changes the display's members. mode 1 draws outlines, mode 0
    // fills; any other mode draws nothing. The demonstration itself calls
    // none of these: its effects draw with OpenGL directly. Each needs a
    // current GL context and throws nothing.

    // glColor4f(r, g, b, a).
    void setColor(float r, float g, float b, float a);
    // One GL_LINES segment from (x1, y1) to (x2, y2).
    void drawLine(float x1, float y1, float x2, float y2);
    // The rectangle with corners (x1, y1) and (x2, y2).
    void drawRect(float x1, float y1, float x2, float y2, int mode);
    // A border of half-width bx (across) and by (up) centred on the outline
    // of the rectangle (x1, y1)-(x2, y2): two loops in mode 1, eight quads in
    // mode 0.
    void drawFrame(float x1, float y1, float x2, float y2, float bx, float by, int mode);
    // A circle of 32 segments around (cx, cy); nothing when r <= 0.
    void drawCircle(float cx, float cy, float r, int mode);
    // The ring between radius r - w and r + w around (cx, cy); in mode 1 a
    // circle whose radius is not positive is left out.
    void drawRing(float cx, float cy, float r, float w, int mode);
    // The axis-aligned box around centre with the given half size, as six
    // quads (no normals, colours or texture coordinates).
    void drawBox(const mathbase::Vector3& centre, const mathbase::Vector3& halfSize);
    // Replaces modes by the primary screen's video modes (at most 1024, in
    // GLFW's order): title "", GLFW's width and height, the other fields
    // their defaults. Needs a constructed display, not an open window; empty
    // when GLFW reports none. Throws std::bad_alloc only.
    void getVideoModes(std::vector<WindowMode>& modes) const;

    // Input as GLFW 2.x reports it (key codes of 2.x, positions in pixels).
    void handleKey(int key, int action);
    void handleMouseButton(int button, int action);
    void handleMouseMove(int x, int y);
    void handleMouseWheel(int position);
    // A size change: stores the new size, then every listener's onResize
    // gets the old one. Nothing happens while the display is closed.
    void resize(int width, int height);
    // The display key code of a GLFW 2.x key code, or -1 when it has none.
    static int translateKey(int key);
    // Fills x, y, wheel, relX, relY and modifiers from the stored state.
    void getInputState(InputEvent* event) const;
    // The pointer position and the wheel position, as last reported.
    struct MouseState {
        float x;
        float y;
        float wheel;
    };
    MouseState getMouse() const;
    // Applies a listener's input result: CONSUMED gives 1 (stop the walk);
    // CLOSE asks requestClose and closes the window when allowed, giving 0;
    // anything else gives 0.
    int handleResult(int result);

    // The GLFW 2.x callbacks: they reach the one display.
    static void windowSizeCallback(int width, int height);
    static void keyCallback(int key, int action);
    static void mousePosCallback(int x, int y);
    static void mouseButtonCallback(int button, int action);
    static void mouseWheelCallback(int position);
    static int windowCloseCallback();

private:
    using InputHandler = int (Listener::*)(InputEvent*);

    // Calls handler on every listener, last added first, applying results.
    void walkInput(InputHandler handler, InputEvent* event);
    // Calls fn on every listener in the order added; the length is read at
    // every step, so a listener added on the way is reached too.
    template <typename TFn>
    void forEachListener(TFn fn) {
        for (std::size_t i = 0; i < mListeners.size(); ++i) {
            fn(mListeners[i]);
        }
    }
    int modifiers() const;
    void setFixedGLState();
    void limitFrameRate();
    void writeGLLog();
    void installCallbacks();

    // The one display, for the callbacks (GLFW 2.x passes no user pointer).
    static DisplayGL* sInstance;

    bool mOpen = false;
    WindowMode mMode;
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    float mWheel = 0.0f;
    std::vector<Listener*> mListeners;
    bool mKeys[KEY_COUNT];
    int mFrameLimitMode = 0;
    float mTargetFps = 60.0f;
    float mLastFrameTime = 0.0f;
    float mFps = 0.0f;
    float mFpsTimer = 0.0f;
    float mFrameCount = 0.0f;

public:
    // Where textures and fonts load images by file name; not owned, null
    // until a user assigns one.
    am::AssetManager* mAssetManager = nullptr;
};

}  // namespace display
}  // namespace norvane

#endif
