// Times the project's code and a reference doing the same work side by side in
// one process: the rounds alternate between the two and each keeps its fastest
// round, so that load from other processes on the machine weighs on neither.
#ifndef NORVANE_BENCH_SIDE_BY_SIDE_H
#define NORVANE_BENCH_SIDE_BY_SIDE_H

#include <algorithm>  // std::min, std::max
#include <chrono>     // steady_clock: wall time of a round
#include <cstdio>     // printf: the result line

namespace bench {

// Seconds per call of the fastest round of each side.
struct Figures {
    double project = 1e30;
    double reference = 1e30;
};

template <class TWork>
double secondsPerCall(int calls, TWork& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

// `rounds` rounds of each side, as many calls per round as fill about 20 ms.
template <class TProject, class TReference>
Figures sideBySide(int rounds, TProject project, TReference reference) {
    const double once = std::max(secondsPerCall(1, project), secondsPerCall(1, reference));
    const int calls = std::max(1, static_cast<int>(0.02 / std::max(once, 1e-9)));
    Figures best;
    for (int round = 0; round < rounds; ++round) {
        best.project = std::min(best.project, secondsPerCall(calls, project));
        best.reference = std::min(best.reference, secondsPerCall(calls, reference));
    }
    return best;
}

// One line: the measure, both figures, their ratio and the ratio aimed for
// (none when `target` is 0).
inline void report(const char* what, const char* referenceName, const Figures& f, double target) {
    const bool small = f.project < 1e-3 && f.reference < 1e-3;
    const double scale = small ? 1e6 : 1e3;
    const char* unit = small ? "us" : "ms";
    const double ratio = f.project / f.reference;
    std::printf("%-34s project %8.3f %s   %-16s %8.3f %s   ratio %.2fx", what, f.project * scale,
                unit, referenceName, f.reference * scale, unit, ratio);
    if (target > 0) {
        std::printf(" (target %.2fx: %s)", target, ratio <= target ? "met" : "MISSED");
    }
    std::printf("\n");
}

}  // namespace bench

#endif
