// mirelon: the demonstration. Builds the application and its six effects,
// runs it, and tears everything down in reverse order. A failure ends the
// program with one line on stderr and exit status 1.
#include "city.h"        // City, the wire-frame towers
#include "clear.h"       // Clear, the background
#include "credz.h"       // Credz, the credit lines
#include "file_error.h"  // vexmoor::reportFailure: the failure's line
#include "grow.h"        // Grow, the strands and the greetings
#include "overlay.h"     // Overlay, the darkening, the logo and the bands
#include "particles.h"   // Particles, the swirl and the bolts
#include "vexmoor.h"     // vexmoor::Vexmoor, the application

#include <exception>  // std::exception, what main catches

namespace {

void runDemo() {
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
}

}  // namespace

int main(int, char**) {
    try {
        runDemo();
        return 0;
    } catch (const std::exception& e) {
        norvane::vexmoor::reportFailure(e);
        return 1;
    }
}
