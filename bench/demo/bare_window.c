/* The reference of bench_startup: the least a GLFW + GLEW program does to put
 * its first frame on the screen (the window mirelon opens, cleared). */
#include <GL/glew.h>    /* glewInit, and GL before GLFW */
#include <GLFW/glfw3.h> /* the window and its context */

int main(void) {
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_DEPTH_BITS, 16);
    GLFWwindow* window = glfwCreateWindow(800, 600, "bare", NULL, NULL);
    if (window == NULL) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    for (;;) {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
}
