#pragma once
// RpCurve: a uniform cubic B-spline through a list of user control points,
// open (from the first point to the last) or closed (a loop). The internal
// control points are solved at creation so that the curve passes through
// the user points; evaluation reads shared basis tables of 257 samples that
// the plug-in builds when the engine opens. Curves are stored as chunk 12.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/owner_ids.h"
#include "engine/core/vector.h"

struct RwByteStream;

inline constexpr uint32_t RP_CHUNK_CURVE = 12;
inline constexpr uint8_t RP_OBJECT_CURVE = 12;
inline constexpr int32_t RP_CURVE_HEADER_BYTES = 32;

enum : int32_t {
    RP_CURVE_OPEN = 1,
    RP_CURVE_CLOSED = 2,
};

// Evaluation modes.
enum : int32_t {
    RP_CURVE_LINEAR = 10,
    RP_CURVE_EASED = 11,  // slow at both ends
};

// Curve plug-in codes (owner 0x102).
enum : uint32_t {
    RP_CURVE_ERR_BAD_TYPE = 1,  // an unknown curve type or evaluation mode
    RP_CURVE_ERR_TABLES = 3,
};

// One allocation: the record, then the internal control points.
struct RpCurve {
    uint8_t objectType;                     // RP_OBJECT_CURVE
    int32_t internalCount;                  // user points + 2 (open) or + 3 (closed)
    int32_t type;                           // RP_CURVE_OPEN or RP_CURVE_CLOSED
    RwVec3* userPoints;                     // owned copy
    uint8_t header[RP_CURVE_HEADER_BYTES];  // carried unchanged through streams
};

// Registers the plug-in's engine block (no data) with RpCurve_Open and
// RpCurve_Close. 1 or 0.
int RpCurve_Attach();
// The first open builds the tables, later ones count; null when the tables
// cannot be built.
void* RpCurve_Open(void* instance, int32_t offset, int32_t size);
// The last close frees the tables.
void* RpCurve_Close(void* instance, int32_t offset, int32_t size);

// An open curve needs at least 4 points, a closed one 3 (else 0x80000016).
RpCurve* RpCurve_Create(int32_t count, int32_t type, const RwVec3* points);
int RpCurve_Destroy(RpCurve* curve);
int32_t RpCurve_CountPoints(const RpCurve* curve);
// A copy of user point `index`; null with 0x80000003 when it is out of range.
RwVec3* RpCurve_GetPoint(const RpCurve* curve, int32_t index, RwVec3* out);

// The parameter runs from 0 to 1 (its magnitude is used); a closed curve
// wraps above 1, an open one stops at its last point. tangent may be null.
RwVec3* RpCurve_Evaluate(const RpCurve* curve, int32_t mode, float parameter, RwVec3* point,
                         RwVec3* tangent);
// A frame at the parameter: at along the curve, up from the hint (or the
// curvature without one), position on the curve. Answers the curvature's
// length |second derivative x at|, or -1 for a bad mode.
float RpCurve_GetPathMatrix(const RpCurve* curve, int32_t mode, float parameter,
                            const RwVec3* upHint, RwXformMatrix* out);

// The stream stands after the chunk header; length is the chunk's body
// length, which must hold the points the body announces.
RpCurve* RpCurve_StreamRead(RwByteStream* stream, uint32_t length);
// The whole chunk, header included.
RpCurve* RpCurve_StreamWrite(RpCurve* curve, RwByteStream* stream);
