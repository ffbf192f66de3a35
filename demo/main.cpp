// mirelon: the demonstration. Builds the application and its six effects,
// runs it, and tears everything down in reverse order. Failures are not
// caught: they end the program.
#include "city.h"       // City, the wire-frame towers
#include "clear.h"      // Clear, the background
#include "credz.h"      // Credz, the credit lines
#include "grow.h"       // Grow, the strands and the greetings
#include "overlay.h"    // Overlay, the darkening, the logo and the bands
#include "particles.h"  // Particles, the swirl and the bolts
#include "vexmoor.h"    // vexmoor::Vexmoor, the application

int main(int, char**) {
    norvane::vexmoor::Vexmoor demo;
    demo.loadSetup();

    // Constructed in this order, which fixes the random values each one draws.
    Common common;
    Clear clear;
    City city(&common);
    Particles particles(&common);
    Overlay overlay(&common);
    Credz credz(&common);
    Grow grow(&common);

    demo.addEffect("clear", &clear);
    demo.addEffect("city", &city);
    demo.addEffect("particles", &particles);
    demo.addEffect("overlay", &overlay);
    demo.addEffect("credz", &credz);
    demo.addEffect("grow", &grow);
    demo.run();
    return 0;
}
