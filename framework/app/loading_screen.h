#pragma once

// The loading screen's arithmetic: which picture it shows, how the picture
// fades in over the last frame and out again, how many frames a start or an
// end draws, and the turn of the progress ring.

#include "engine/d3d9/im2d.h"

#include <cstdint>
#include <string>

// "Misc/Textures/" + the picture's name: 3, 4 and 5 the city pictures, 1 and
// 2 shop picture (random mod count) + 1; empty for anything else, or for a
// shop picture when there are none.
std::string LoadingPictureName(int picture, uint32_t random, int32_t pictureCount);

// How much of the backdrop shows at frame v of 180: 1 at both ends, cos-shaped
// down to 0 halfway and back up.
float LoadingFade(float v);

struct LoadingFrames {
    int32_t first;
    int32_t last;
};
// A start (progress 0) fades in over 0..90, an end (1) out over 92..179, any
// other progress draws one frame at 90.
LoadingFrames LoadingFramesFor(float progress);

// How many frames an end's fade steps over after drawing one: one per 1/360
// second taken, at most 4.
int32_t LoadingEndStep(float secondsTaken);

// The ring's angle one call later, within one turn.
float NextRingAngle(float angle);

// The progress a scene load's callback shows: fraction 1.0 counts as just
// below full, and a load split into steps covers its share of the bar.
float LoadingStepProgress(float fraction, int32_t step, int32_t steps);

// Where the ring is drawn in the load bar, and the screen depth and rhw its
// vertices carry.
struct RingPlace {
    float centreX;
    float centreY;
    float radiusX;
    float radiusY;
    float depth;
    float rhw;
};

inline constexpr int32_t kRingMostVertices = 76;
// The ring's strip behind the head at angle: pairs of outer and inner
// vertices every 10 degrees over the last 108, fading in from the tail and
// turning from the tail's colour to the head's over the last 36. Answers the
// vertices written.
int32_t BuildLoadingRing(RwDxIm2DVertex (&strip)[kRingMostVertices], const RingPlace& place,
                         float angle);
// The head's strip of six: outer and inner vertices at angle - 15, angle and
// angle + 15 degrees.
void BuildLoadingRingHead(RwDxIm2DVertex (&strip)[6], const RingPlace& place, float angle);
