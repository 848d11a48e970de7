#pragma once
// The morph plug-in (owner id 0x105): geometry carries a chain of steps, each
// interpolating between two of its morph targets over a duration; every
// drawable remembers the step it is at.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RpDrawable;
struct RpGeomData;

struct RpShapeMorphStep {
    int32_t type;  // carried and streamed, not interpreted here
    int16_t startTarget;
    int16_t endTarget;
    float duration;
    float recipDuration;
    RpShapeMorphStep* next;  // into the same array; null ends the chain
};

// Moves the drawable on by one step; answers the time left over.
using RpShapeMorphAdvanceFn = float (*)(RpDrawable* drawable, float time);

// Extension of geometry.
struct RpShapeMorphSteps {
    int32_t numSteps;
    RpShapeMorphAdvanceFn advance;  // RpShapeMorph_AdvanceStep unless replaced
    RpShapeMorphStep* steps;
};

// Extension of drawables.
struct RpShapeMorphState {
    RpShapeMorphStep* currentStep;
    float currentTime;
    RpGeomData* geometry;  // the geometry whose steps currentStep points into
};

// Registers the engine block, both extensions and the geometry stream form;
// 1 on success, 0 when a registration is refused.
int RpShapeMorph_AttachPlugin();

// Makes the current step's next step current and answers time minus the old
// step's duration, never below 0. Without a current step nothing moves and
// the answer is 0.
float RpShapeMorph_AdvanceStep(RpDrawable* drawable, float time);

// The plug-in's blocks; valid once the plug-in is attached.
RpShapeMorphSteps* RpGeomData_GetShapeMorphSteps(RpGeomData* geometry);
RpShapeMorphState* RpDrawable_GetShapeMorphState(RpDrawable* drawable);
