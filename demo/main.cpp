// mirelon: the demonstration. Builds the application and its effects, runs
// it, and tears everything down in reverse order. Failures are not caught:
// they end the program.
#include "clear.h"    // Clear, the background
#include "vexmoor.h"  // vexmoor::Vexmoor, the application

int main(int, char**) {
    norvane::vexmoor::Vexmoor demo;
    demo.loadSetup();

    // Passed to every effect but Clear once they exist.
    Common common;
    (void)common;
    Clear clear;
    // City, Particles, Overlay, Credz and Grow follow here, in this order.

    demo.addEffect("clear", &clear);
    demo.run();
    return 0;
}
