// The close request on Windows: WM_CLOSE, as the title bar's close button
// sends it.
#include "window_close.h"

#include <gtest/gtest.h>  // ASSERT_NE: a window to close

#include <windows.h>     // PostMessageW, before GLFW's native header
#include <GLFW/glfw3.h>  // glfwGetCurrentContext
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>  // glfwGetWin32Window

namespace displaytest {

void sendWindowManagerClose() {
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(PostMessageW(glfwGetWin32Window(window), WM_CLOSE, 0, 0), 0);
}

}  // namespace displaytest
