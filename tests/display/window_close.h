// The close request that a window's close control sends, delivered through
// the window system itself: window_close_x11.cpp and window_close_win32.cpp.
#ifndef NORVANE_TESTS_WINDOW_CLOSE_H
#define NORVANE_TESTS_WINDOW_CLOSE_H

namespace displaytest {

// Sends the current context's window the window manager's close request;
// it arrives with the next events polled.
void sendWindowManagerClose();

}  // namespace displaytest

#endif
