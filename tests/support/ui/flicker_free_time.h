#pragma once

// A total time at which the widgets' flicker takes nothing off any alpha, so
// tests can compute the colours a panel draws.

#include "framework/ui/widget.h"

namespace test {

inline float FlickerFreeTime() {
    for (float t = 0.0f;; t += 0.001f)
        if (FlickerTerm(t) * 25.0 < 0.5) return t;
}

}  // namespace test
