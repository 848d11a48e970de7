/*
 * Computes a smooth curve through a list of user points and samples its position, direction and
 * bend. RpCurve_Create solves once for the control points of a uniform cubic B-spline and stores
 * them right behind the curve in the same block. Evaluation turns a parameter into a segment and a
 * table position, then blends four control points with tabulated weights. The tables are shared by
 * all curves, built at the first RpCurve_Open and freed at the last RpCurve_Close, so creating and
 * evaluating need the plug-in open. Streams carry the user points, and reading solves for the
 * control points again.
 */
#include "engine/plugins/curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kCurveHint = RW_HINT_OBJECT | RP_CHUNK_CURVE;
constexpr uint32_t kTableHint = RW_HINT_GLOBAL | RP_OWNER_CURVE;
constexpr uint32_t kReadHint = RW_HINT_TEMPORARY | RP_OWNER_CURVE;

// One more sample than steps, so that interpolating from index 255 can read entry 256.
constexpr int32_t kSamples = 257;  // a = i / 256
constexpr int32_t kSteps = 256;
constexpr int32_t kBasisRows = 12;  // position, first and second derivative, 4 each
constexpr int32_t kFirstDerivative = 4;
constexpr int32_t kSecondDerivative = 8;
constexpr int32_t kMinWindow = 4;
constexpr int32_t kMaxWindow = 10;  // user points per solved window
constexpr int32_t kMinOpenPoints = 4;
constexpr int32_t kMinClosedPoints = 3;
constexpr uint32_t kFixedBytes = RP_CURVE_HEADER_BYTES + 8;
constexpr uint32_t kPointBytes = 12;

struct Tables {
    float* basis;                    // kBasisRows rows of kSamples
    // Entries 0 to 3 stay null: an open curve has at least 4 points, and closed curves compute
    // their weights without this table.
    float* weights[kMaxWindow + 1];  // W(m) for m = 4 .. 10, m x m, row-major
};

Tables gTables{};
int32_t gCurveOpenCount = 0;

// Where a parameter falls: the segment and the table position within it.
struct Sample {
    int32_t segment;
    int32_t index;
    float fraction;
};

RwVec3* controlPoints(RpCurve* curve) { return reinterpret_cast<RwVec3*>(curve + 1); }
const RwVec3* controlPoints(const RpCurve* curve) {
    return reinterpret_cast<const RwVec3*>(curve + 1);
}

void report(uint32_t code, const char* message = nullptr) {
    RwFault_Report(RP_OWNER_CURVE, code, message);
}

void fillBasis(float* basis) {
    for (int32_t i = 0; i < kSamples; ++i) {
        const double a = double(i) / kSteps, b = 1.0 - a;
        // At a = 0 the position rows give 1/6, 4/6, 1/6 and 0. The derivatives are taken by a, the
        // position within one segment, not by the parameter of the whole curve.
        const double rows[kBasisRows] = {
            b * b * b / 6.0,
            (3 * a * a * a - 6 * a * a + 4) / 6.0,
            (-3 * a * a * a + 3 * a * a + 3 * a + 1) / 6.0,
            a * a * a / 6.0,
            -b * b / 2.0,
            (3 * a * a - 4 * a) / 2.0,
            (-3 * a * a + 2 * a + 1) / 2.0,
            a * a / 2.0,
            1 - a,
            3 * a - 2,
            1 - 3 * a,
            a,
        };
        for (int32_t r = 0; r < kBasisRows; ++r) basis[r * kSamples + i] = float(rows[r]);
    }
}

// 4 x previous - the one before, from two first terms.
void fillSequence(double* terms, int32_t count, double first, double second) {
    // First terms 1 and 4 give 1, 4, 15, 56; 1 and 2 give 1, 2, 7, 26.
    terms[0] = first;
    if (count > 1) terms[1] = second;
    for (int32_t k = 2; k < count; ++k) terms[k] = 4 * terms[k - 1] - terms[k - 2];
}

// W(m) = 6 T(m)^-1 for the open end conditions, in closed form.
void fillOpenWeights(float* w, int32_t m) {
    double c[kMaxWindow], f[kMaxWindow];
    fillSequence(c, m, 1, 4);
    fillSequence(f, m, 1, 2);
    for (int32_t k = 0; k < m; ++k)
        if ((m - 1 - k) % 2) f[k] = -f[k];  // f(m - 1) stays positive
    // For m = 4, d is 15 and the signed f is -1, 2, -7, 26, so the first column becomes 26, -7, 2,
    // -1 over 15. The loops fill the lower triangle.
    const double d = c[m - 2];
    const double s = (m % 2) ? 2.0 : -2.0;
    for (int32_t j = 0; j < m; ++j) {
        w[j * m] = float(f[m - 1 - j] / d);
        for (int32_t k = 1; k <= j; ++k) w[j * m + k] = float(s * f[k] * f[m - 1 - j] / d);
    }
    // The loop's formula gives twice the right value in this corner, 52/15 instead of 26/15 for m
    // = 4.
    w[(m - 1) * m + (m - 1)] = w[0];
    // The matrix is unchanged by a half turn, which yields the upper triangle: for m = 4 the first
    // row is 26, -14, 4, -1 over 15, adding up to 1.
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = i + 1; j < m; ++j) w[i * m + j] = w[(m - 1 - i) * m + (m - 1 - j)];
}

void freeTables() {
    for (float*& w : gTables.weights) {
        if (w) RwKernel_Free(w);
        w = nullptr;
    }
    if (gTables.basis) RwKernel_Free(gTables.basis);
    gTables.basis = nullptr;
}

bool buildTables() {
    gTables.basis =
        static_cast<float*>(RwKernel_Malloc(sizeof(float) * kBasisRows * kSamples, kTableHint));
    if (!gTables.basis) {
        report(RW_ERR_NO_MEMORY);
        return false;
    }
    fillBasis(gTables.basis);
    for (int32_t m = kMinWindow; m <= kMaxWindow; ++m) {
        gTables.weights[m] =
            static_cast<float*>(RwKernel_Malloc(sizeof(float) * m * m, kTableHint));
        if (!gTables.weights[m]) {
            // All or nothing: tablesReady tests the basis alone and takes the weights for granted.
            freeTables();
            report(RP_CURVE_ERR_TABLES);
            return false;
        }
        fillOpenWeights(gTables.weights[m], m);
    }
    return true;
}

RwVec3 weightedSum(const float* weights, const RwVec3* points, int32_t count) {
    RwVec3 sum{0, 0, 0};
    for (int32_t k = 0; k < count; ++k) sum = RwVec3_Add(sum, RwVec3_Scale(points[k], weights[k]));
    return sum;
}

// P(1) .. P(n) from windows of at most 10 user points; exact up to 10.
void solveOpen(const RwVec3* q, int32_t n, RwVec3* p) {
    const int32_t m = std::min(n, kMaxWindow), h = m / 2;
    const float* w = gTables.weights[m];
    // The first h points use the window at the start, the last h the one at the end, and those
    // between use row h of a window that slides along. With n = 12, m is 10 and h is 5: i = 6
    // takes row 5 from base 1, i = 11 takes row 9 from base 2. Up to 10 points, row is i and base
    // is 0.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t row = i < h ? i : i < n - h ? h : m - n + i;
        const int32_t base = i < h ? 0 : i < n - h ? i - h : n - m;
        p[i + 1] = weightedSum(w + row * m, q + base, m);
    }
    // The mirrored end points are the end condition behind the weights. They make the first
    // derivative at the start, (p[2] - p[0]) / 2, zero, so a tangent asked for there is the
    // fallback.
    p[0] = p[2];
    p[n + 1] = p[n - 1];
}

// The cyclic system, with weights from the closed-form sequences.
void solveClosed(const RwVec3* q, int32_t n, RwVec3* p) {
    const int32_t m = std::min(n, kMaxWindow), h = m / 2;
    double c[kMaxWindow], g[kMaxWindow];
    if (m % 2) {
        fillSequence(c, h + 1, 1, 3);
        fillSequence(g, h + 1, 1, 5);
    } else {
        fillSequence(c, h + 1, 1, 4);
        fillSequence(g, h + 1, 1, 2);
    }
    const double d = (m % 2) ? c[h] : c[h - 1];
    // With m = 4, g becomes 1, -2, 7 and d is 4: the point itself weighs 7/4, its two neighbours
    // -2/4 each and the opposite one 1/4, adding up to 1.
    for (int32_t k = h - 1; k >= 0; k -= 2) g[k] = -g[k];
    // An even window has a single point at distance h, which the forward loop takes, so behind
    // stops one short of it.
    const int32_t behind = (m + 1) / 2 - 1;
    for (int32_t i = 0; i < n; ++i) {
        RwVec3 sum = RwVec3_Scale(q[i], float(g[h]));
        for (int32_t k = 1; k <= h; ++k)
            sum = RwVec3_Add(sum, RwVec3_Scale(q[(i + k) % n], float(g[h - k])));
        for (int32_t k = 1; k <= behind; ++k)
            sum = RwVec3_Add(sum, RwVec3_Scale(q[(i - k + n) % n], float(g[h - k])));
        p[i + 1] = RwVec3_Scale(sum, float(1.0 / d));
    }
    // Repeating control points across the seam lets the last segment run smoothly back to the
    // first user point; this is why a closed curve has 3 extra control points.
    p[0] = p[n];
    p[n + 1] = p[1];
    p[n + 2] = p[2];
}

// The segment and table position of a parameter; false (error 1) for a bad mode.
bool sampleAt(const RpCurve* curve, int32_t mode, float parameter, Sample* out) {
    if (mode != RP_CURVE_LINEAR && mode != RP_CURVE_EASED) {
        report(RP_CURVE_ERR_BAD_TYPE);
        return false;
    }
    // The sign is dropped, so -0.25 samples the same place as 0.25. On a closed curve 2.25 wraps
    // to 0.25, while exactly 1 stays at the end. The negated test below also turns a NaN into 1.
    float t = std::fabs(parameter);
    if (curve->type == RP_CURVE_CLOSED && t > 1.0f) t -= std::floor(t);
    // An open curve ends at its last point: nothing beyond it is read.
    if (!(t <= 1.0f)) t = 1.0f;
    // Slow at both ends: 0.25 becomes 0.125 and 0.75 becomes 0.875.
    if (mode == RP_CURVE_EASED) t = t <= 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
    // For n user points this is n - 1 on an open curve and n on a closed one. With 4 segments, t =
    // 0.3 gives x = 1.2: segment 1, y = 51.2, index 51, fraction 0.2.
    const int32_t segments = curve->internalCount - 3;
    if (t < 1.0f) {
        const float x = t * float(segments);
        const float segment = std::floor(x);
        const float y = (x - segment) * float(kSteps);
        out->segment = int32_t(segment);
        out->index = int32_t(y);
        out->fraction = y - float(out->index);
        // Rounding can carry a t just below 1 up to the segment count; it then takes the last
        // sample, as t = 1 does, whose fraction of 1 reaches table entry 256.
        if (out->segment < segments) return true;
    }
    *out = Sample{segments - 1, kSteps - 1, 1.0f};
    return true;
}

// Sum of the four control points of the sample's segment weighted by the
// basis rows from `row`.
RwVec3 blend(const RpCurve* curve, const Sample& sample, int32_t row) {
    const RwVec3* p = controlPoints(curve) + sample.segment;
    RwVec3 sum{0, 0, 0};
    for (int32_t j = 0; j < 4; ++j) {
        const float* samples = gTables.basis + (row + j) * kSamples + sample.index;
        const float weight = samples[0] + (samples[1] - samples[0]) * sample.fraction;
        sum = RwVec3_Add(sum, RwVec3_Scale(p[j], weight));
    }
    return sum;
}

// Normalises in place; a zero vector becomes the fallback.
float normaliseOr(RwVec3* v, const RwVec3& fallback) {
    // The length returned is the one before scaling; RpCurve_GetPathMatrix hands it on as the
    // curvature.
    const float length = std::sqrt(RwVec3_Dot(*v, *v));
    *v = length > 0.0f ? RwVec3_Scale(*v, 1.0f / length) : fallback;
    return length;
}

bool tablesReady() {
    if (gTables.basis) return true;
    RwFault_Report(0, RW_ERR_BAD_STATE, "Curve plug-in not open");
    return false;
}

}  // namespace

int RpCurve_Attach() {
    return RwKernel_RegisterExtension(0, RP_OWNER_CURVE, RpCurve_Open, RpCurve_Close) >= 0;
}

void* RpCurve_Open(void* instance, int32_t, int32_t) {
    if (gCurveOpenCount == 0 && !buildTables()) return nullptr;
    ++gCurveOpenCount;
    return instance;
}

void* RpCurve_Close(void* instance, int32_t, int32_t) {
    if (gCurveOpenCount > 0 && --gCurveOpenCount == 0) freeTables();
    return instance;
}

RpCurve* RpCurve_Create(int32_t count, int32_t type, const RwVec3* points) {
    if (type != RP_CURVE_OPEN && type != RP_CURVE_CLOSED) {
        report(RP_CURVE_ERR_BAD_TYPE);
        return nullptr;
    }
    if (count < (type == RP_CURVE_OPEN ? kMinOpenPoints : kMinClosedPoints) || !points) {
        report(RW_ERR_NULL_ARG);
        return nullptr;
    }
    if (!tablesReady()) return nullptr;
    const int32_t internal = count + (type == RP_CURVE_OPEN ? 2 : 3);
    auto* curve = static_cast<RpCurve*>(
        RwKernel_Malloc(sizeof(RpCurve) + sizeof(RwVec3) * size_t(internal), kCurveHint));
    auto* copy = static_cast<RwVec3*>(RwKernel_Malloc(sizeof(RwVec3) * size_t(count), kCurveHint));
    if (!curve || !copy) {
        if (curve) RwKernel_Free(curve);
        if (copy) RwKernel_Free(copy);
        report(RW_ERR_NO_MEMORY);
        return nullptr;
    }
    *curve = RpCurve{};
    curve->objectType = RP_OBJECT_CURVE;
    curve->internalCount = internal;
    curve->type = type;
    // Kept beside the control points because RpCurve_GetPoint and RpCurve_StreamWrite give back
    // the original points.
    curve->userPoints = copy;
    std::copy(points, points + count, copy);
    if (type == RP_CURVE_OPEN)
        solveOpen(points, count, controlPoints(curve));
    else
        solveClosed(points, count, controlPoints(curve));
    return curve;
}

int RpCurve_Destroy(RpCurve* curve) {
    RwKernel_Free(curve->userPoints);
    RwKernel_Free(curve);
    return 1;
}

int32_t RpCurve_CountPoints(const RpCurve* curve) {
    if (curve->type == RP_CURVE_OPEN) return curve->internalCount - 2;
    if (curve->type == RP_CURVE_CLOSED) return curve->internalCount - 3;
    report(RP_CURVE_ERR_BAD_TYPE);
    return 0;
}

RwVec3* RpCurve_GetPoint(const RpCurve* curve, int32_t index, RwVec3* out) {
    if (index < 0 || index >= RpCurve_CountPoints(curve)) {
        report(RW_ERR_BAD_VALUE, "control point out of range");
        return nullptr;
    }
    *out = curve->userPoints[index];
    return out;
}

RwVec3* RpCurve_Evaluate(const RpCurve* curve, int32_t mode, float parameter, RwVec3* point,
                         RwVec3* tangent) {
    Sample sample;
    if (!tablesReady() || !sampleAt(curve, mode, parameter, &sample)) return nullptr;
    *point = blend(curve, sample, 0);
    if (tangent) {
        *tangent = blend(curve, sample, kFirstDerivative);
        normaliseOr(tangent, RwVec3{0, 1, 0});
    }
    return point;
}

float RpCurve_GetPathMatrix(const RpCurve* curve, int32_t mode, float parameter,
                            const RwVec3* upHint, RwXformMatrix* out) {
    Sample sample;
    // -1 marks a failure, since the length returned otherwise is not negative.
    if (!tablesReady() || !sampleAt(curve, mode, parameter, &sample)) return -1.0f;
    *out = RwXformMatrix_Identity();
    out->pos = blend(curve, sample, 0);
    RwVec3 at = blend(curve, sample, kFirstDerivative);
    normaliseOr(&at, RwVec3{0, 0, 1});
    // The cross product keeps the part of the second derivative at right angles to the direction.
    // On a straight stretch it is zero: the curvature is 0 and bend falls back to the y axis.
    RwVec3 bend = RwVec3_Cross(blend(curve, sample, kSecondDerivative), at);
    const float curvature = normaliseOr(&bend, RwVec3{0, 1, 0});
    RwVec3 up = bend;
    if (upHint) {
        up = *upHint;
        normaliseOr(&up, RwVec3{0, 1, 0});
    }
    RwVec3 right = RwVec3_Cross(up, at);
    normaliseOr(&right, RwVec3{1, 0, 0});
    // A hint need not be at right angles to the direction, so up is rebuilt from at and right.
    if (upHint) {
        up = RwVec3_Cross(at, right);
        normaliseOr(&up, RwVec3{0, 1, 0});
    }
    out->right = right;
    out->up = up;
    out->at = at;
    RwXformMatrix_MarkChanged(out);
    return curvature;
}

RpCurve* RpCurve_StreamRead(RwByteStream* stream, uint32_t length) {
    uint8_t header[RP_CURVE_HEADER_BYTES];
    int32_t fields[2];  // point count, type
    if (length < kFixedBytes || !RwByteStream_ReadExact(stream, header, sizeof header) ||
        !RwByteStream_ReadI32(stream, fields, 2))
        return nullptr;
    const int32_t count = fields[0];
    // The count is widened to 64 bits before multiplying, and the length check above keeps the
    // subtraction from wrapping.
    if (count < 0 || uint64_t(count) * kPointBytes > length - kFixedBytes) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Curve points beyond the chunk");
        return nullptr;
    }
    if (!RwByteStream_Holds(stream, uint64_t(count), kPointBytes, "Curve points beyond the stream"))
        return nullptr;
    // A count of 0 passes the checks, so room for at least one point is requested; RpCurve_Create
    // then refuses the count.
    auto* points = static_cast<RwVec3*>(
        RwKernel_Malloc(sizeof(RwVec3) * size_t(std::max(count, 1)), kReadHint));
    if (!points) {
        report(RW_ERR_NO_MEMORY);
        return nullptr;
    }
    RpCurve* curve = nullptr;
    float xyz[3];
    int32_t read = 0;
    while (read < count && RwByteStream_ReadF32(stream, xyz, 3))
        points[read++] = RwVec3{xyz[0], xyz[1], xyz[2]};
    // A short read leaves curve null. RpCurve_Create checks type and count and makes its own copy,
    // so points can be freed on either outcome.
    if (read == count) curve = RpCurve_Create(count, fields[1], points);
    if (curve) std::memcpy(curve->header, header, sizeof header);
    RwKernel_Free(points);
    return curve;
}

RpCurve* RpCurve_StreamWrite(RpCurve* curve, RwByteStream* stream) {
    const int32_t count = RpCurve_CountPoints(curve);
    const int32_t fields[2] = {count, curve->type};
    if (!RwChunkHead_Write(stream, RP_CHUNK_CURVE, kFixedBytes + kPointBytes * uint32_t(count)) ||
        !RwByteStream_WriteDirect(stream, curve->header, sizeof curve->header) ||
        !RwByteStream_WriteI32(stream, fields, 2))
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const RwVec3& p = curve->userPoints[i];
        const float xyz[3] = {p.x, p.y, p.z};
        if (!RwByteStream_WriteF32(stream, xyz, 3)) return nullptr;
    }
    return curve;
}
