#pragma once
// Rt2dOutline: a 2D path as a chain of sub-outlines, each a list of segments
// opening with a move and going on with lines and cubic curves. Every segment
// keeps the unit normal that gives strokes their width and the path length
// up to it, which spreads a paint's gradient along a stroke.

#include <cstdint>

struct RwByteStream;
struct RwGrowArray;

enum : uint32_t {
    RT2D_SEGMENT_MOVE = 0,
    RT2D_SEGMENT_LINE = 1,
    RT2D_SEGMENT_CURVE = 2,  // three in a row: two control points, then the end point
};

inline constexpr uint32_t RT2D_CHUNK_OUTLINE = 0x1A1;
inline constexpr uint32_t RT2D_SEGMENT_BYTES = 24;

struct Rt2dSegment {
    uint32_t type;
    float x;
    float y;
    float normalX;
    float normalY;
    float length;
};

struct Rt2dOutline {
    Rt2dSegment* segments;  // the fixed array while count >= 0
    RwGrowArray* growable;  // the segments while count is -1
    int32_t count;
    int32_t closed;
    int32_t flat;
    float strokeOffset;  // strokes are centred this far along the negative normal
    Rt2dOutline* next;
    Rt2dOutline* current;  // in a chain's first sub-outline: the one receiving segments
};

int Rt2dOutline_OpenModule();
void Rt2dOutline_CloseModule();

Rt2dOutline* Rt2dOutline_Create();
int Rt2dOutline_Destroy(Rt2dOutline* outline);
Rt2dOutline* Rt2dOutline_Empty(Rt2dOutline* outline);

// Null, with the outline unchanged, when no sub-outline can be had.
Rt2dOutline* Rt2dOutline_MoveTo(Rt2dOutline* outline, float x, float y);
Rt2dOutline* Rt2dOutline_LineTo(Rt2dOutline* outline, float x, float y);
Rt2dOutline* Rt2dOutline_CurveTo(Rt2dOutline* outline, float x1, float y1, float x2, float y2,
                                 float x3, float y3);
Rt2dOutline* Rt2dOutline_ClosePath(Rt2dOutline* outline);

Rt2dOutline* Rt2dOutline_ToGrowable(Rt2dOutline* outline);
Rt2dOutline* Rt2dOutline_ToFixed(Rt2dOutline* outline);
Rt2dOutline* Rt2dOutline_PruneSinglePoints(Rt2dOutline* outline);

Rt2dOutline* Rt2dOutline_ResetScratch();
Rt2dOutline* Rt2dOutline_Flatten(Rt2dOutline* destination, const Rt2dOutline* source);

// box: minimum x, minimum y, maximum x, maximum y, initialised by the caller.
void Rt2dOutline_ExtendBounds(const Rt2dOutline* outline, float box[4]);

// The body of an outline chunk; null on failure.
Rt2dOutline* Rt2dOutline_Read(Rt2dOutline* outline, RwByteStream* stream);

// One sub-outline's segments and their number, fixed or growable alike.
Rt2dSegment* Rt2dOutline_Segments(const Rt2dOutline* outline, int32_t* count);
