// The close request on X11: WM_DELETE_WINDOW, as the window manager sends it.
#include "window_close.h"

#include <gtest/gtest.h>  // ASSERT_NE: a window to close

#include <GLFW/glfw3.h>  // glfwGetCurrentContext
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>  // the X11 display and window

namespace displaytest {

void sendWindowManagerClose() {
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    Display* x = glfwGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = glfwGetX11Window(window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XFlush(x);
}

}  // namespace displaytest
