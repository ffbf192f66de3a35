/* Preloaded into the mirelon processes of the end-to-end tests: libraries
 * stay loaded to the end, so that LeakSanitizer can still see the blocks that
 * Mesa's GL driver keeps after GLFW has terminated (it would otherwise report
 * them from an unloaded "<unknown module>", which no suppression can name). */
#include <dlfcn.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
