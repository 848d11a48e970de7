#include "tools/mkdata/die_model.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "engine/world/clump.h"
#include "tools/mkdata/mini_games_data.h"
#include "tools/mkdata/scene_writers.h"

namespace {

using mkdata::Face;

constexpr const char* kDieName = "obj_mini_die";
// In halves of the side: a pip's distance off the face's middle along each
// of its axes, and half its width; pips stand this far off their face.
constexpr float kPipSpread = 0.5f;
constexpr float kPipHalf = 0.16f;
constexpr float kPipLift = 0.03f;

// A face by its outward axis and one axis across it. The game turns result
// r's face to the viewer: 0 up (+y), 1 +x, 2 -z (the die as loaded), 3 -x,
// 4 +z, 5 down. Results 1 to 5 show their own count, result 0 six.
struct DieFace {
    RwVec3 out;
    RwVec3 across;
    int32_t pips;
};
constexpr DieFace kDieFaces[] = {
    {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 6},  {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1},
    {{0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, 2}, {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 3},
    {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 4},  {{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 5},
};

struct PipSpot {
    float a, b;
};

// Where a count's pips lie, in halves of the side along the face's axes:
// the middle for an odd count, a diagonal from two, the other from four,
// the middle row's ends for six.
std::vector<PipSpot> PipSpots(int32_t count) {
    const float k = kPipSpread;
    std::vector<PipSpot> spots;
    if (count % 2 == 1) spots.push_back({0.0f, 0.0f});
    if (count >= 2) spots.insert(spots.end(), {{-k, -k}, {k, k}});
    if (count >= 4) spots.insert(spots.end(), {{-k, k}, {k, -k}});
    if (count == 6) spots.insert(spots.end(), {{-k, 0.0f}, {k, 0.0f}});
    return spots;
}

// A square of half width `half` round the centre, in the plane across `out`,
// its front looking along `out`.
Face DieSquare(const RwVec3& centre, const DieFace& face, float half) {
    const RwVec3 a = RwVec3_Scale(face.across, half);
    const RwVec3 b = RwVec3_Scale(RwVec3_Cross(face.across, face.out), half);
    return {RwVec3_Sub(RwVec3_Sub(centre, a), b), RwVec3_Sub(RwVec3_Add(centre, a), b),
            RwVec3_Add(RwVec3_Add(centre, a), b), RwVec3_Add(RwVec3_Sub(centre, a), b)};
}

std::vector<Face> DieCubeFaces(float half) {
    std::vector<Face> faces;
    for (const DieFace& f : kDieFaces)
        faces.push_back(DieSquare(RwVec3_Scale(f.out, half), f, half));
    return faces;
}

std::vector<Face> DiePips(float half) {
    std::vector<Face> pips;
    for (const DieFace& f : kDieFaces) {
        const RwVec3 b = RwVec3_Cross(f.across, f.out);
        const RwVec3 middle = RwVec3_Scale(f.out, half * (1.0f + kPipLift));
        for (const PipSpot& s : PipSpots(f.pips)) {
            const RwVec3 along =
                RwVec3_Add(RwVec3_Scale(f.across, s.a * half), RwVec3_Scale(b, s.b * half));
            pips.push_back(DieSquare(RwVec3_Add(middle, along), f, half * kPipHalf));
        }
    }
    return pips;
}

mkdata::AtomicSpec DiePart(const std::string& part, std::vector<Face> faces, uint32_t rgba) {
    return {std::string(kDieName) + part,
            0,
            0,
            0,
            {},
            "mat_" + std::string(kDieName) + part,
            nullptr,
            nullptr,
            nullptr,
            std::move(faces),
            rgba};
}

}  // namespace

RpClump* Mkdata_BuildDie() {
    const float half = kMkdataDieSide / 2;
    RpClump* clump = mkdata::BuildClump({kDieName, {}, {}, {}});
    if (clump &&
        mkdata::AddQuadAtomic(clump, DiePart("_body", DieCubeFaces(half), kMkdataDieRgba)) &&
        mkdata::AddQuadAtomic(clump, DiePart("_pips", DiePips(half), kMkdataDiePipRgba)))
        return clump;
    if (clump) RpClump_Destroy(clump);
    return nullptr;
}
