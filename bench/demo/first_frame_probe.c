/* Preloaded by bench_startup into the program it times: the first buffer
 * swap to return ends the program at once, after writing the moment it
 * returned (CLOCK_MONOTONIC nanoseconds, 8 bytes) to the descriptor that
 * FIRST_FRAME_FD names. */
#define _GNU_SOURCE
#include <dlfcn.h>  /* dlsym(RTLD_NEXT): GLFW's own glfwSwapBuffers */
#include <stdint.h> /* int64_t nanoseconds */
#include <stdlib.h> /* getenv, atoi */
#include <time.h>   /* clock_gettime */
#include <unistd.h> /* write, _exit */

typedef struct GLFWwindow GLFWwindow;

void glfwSwapBuffers(GLFWwindow* window) {
    void (*swap)(GLFWwindow*) = (void (*)(GLFWwindow*))dlsym(RTLD_NEXT, "glfwSwapBuffers");
    swap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    const char* fd = getenv("FIRST_FRAME_FD");
    if (fd != NULL && write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) {
        _exit(1);
    }
    _exit(0);
}
