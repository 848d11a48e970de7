// Per-vertex tangents for bump-mapped materials: each triangle of the
// instance adds its texture-space u direction to its corners, then vertices
// that are the same point with the same normal and a similar tangent are
// welded so that seams of duplicated vertices shade alike.

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/core/kernel.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/world/world_sector.h"

using namespace d3d9;

namespace {

constexpr uint32_t kTangentHint = RW_HINT_TEMPORARY | RW_DX_TANGENTS_OWNER;
// Bounds the uv determinant, twice the triangle's signed uv area; at or below it the division by
// the determinant would blow up or be by zero.
constexpr float kDegenerate = 1e-12f;
constexpr float kSamePosition = 1e-6f;
// A cosine between unit normals, about 0.8 degrees apart at most.
constexpr float kSameNormal = 0.9999f;
// A cosine too, about 45 degrees: mirrored texture halves, whose tangents point opposite ways,
// stay apart.
constexpr float kSimilarTangent = 0.7f;

// The arrays share one index range, 0 to vertexCount - 1. The tangents are running sums and have
// to start at zero.
struct TangentInput {
    const RwVec3* positions;
    const RwVec3* normals;  // null: packed
    const RpPackedNormal* packed;
    const RwVec2* coords;
    RwVec3* tangents;
    uint32_t vertexCount;
};

// Solves d1 = a1*T + b1*B and d2 = a2*T + b2*B for T, the change of position per unit of u. With
// uv edges (2, 0) and (0, 1) the determinant is 2 and T is d1 / 2. T is added unnormalized, so a
// triangle counts by the length of its T. A triangle with an index outside the vertices adds
// nothing.
void addTriangle(const TangentInput& in, uint32_t i1, uint32_t i2, uint32_t i3) {
    if (i1 >= in.vertexCount || i2 >= in.vertexCount || i3 >= in.vertexCount) return;
    const RwVec3 d1 = RwVec3_Sub(in.positions[i2], in.positions[i1]);
    const RwVec3 d2 = RwVec3_Sub(in.positions[i3], in.positions[i1]);
    const float a1 = in.coords[i2].x - in.coords[i1].x, b1 = in.coords[i2].y - in.coords[i1].y;
    const float a2 = in.coords[i3].x - in.coords[i1].x, b2 = in.coords[i3].y - in.coords[i1].y;
    const float det = a1 * b2 - b1 * a2;
    if (std::fabs(det) <= kDegenerate) return;
    const RwVec3 t =
        RwVec3_Scale(RwVec3_Sub(RwVec3_Scale(d1, b2), RwVec3_Scale(d2, b1)), 1.0f / det);
    for (uint32_t corner : {i1, i2, i3}) in.tangents[corner] = RwVec3_Add(in.tangents[corner], t);
}

// Stored indices are rebased by the mesh's minimum vertex; strips give every
// window of three, the odd ones reversed, skipping degenerate windows.
void addMesh(const TangentInput& in, const uint16_t* indices, const RwDxMeshInstance& mesh,
             D3DPRIMITIVETYPE type) {
    const uint32_t base = mesh.minVertex;
    if (type == D3DPT_TRIANGLELIST) {
        for (uint32_t i = 0; i + 2 < mesh.indexCount; i += 3)
            addTriangle(in, base + indices[i], base + indices[i + 1], base + indices[i + 2]);
        return;
    }
    if (type != D3DPT_TRIANGLESTRIP) return;
    for (uint32_t i = 0; i + 2 < mesh.indexCount; ++i) {
        const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Repeated indices join strips and span no area. The parity below comes from i, so
        // skipping a window does not upset the order of the later ones.
        if (a == b || b == c || a == c) continue;
        // Either order yields the same tangent, because reversing flips the sign of both the
        // numerator and the determinant.
        if (i & 1)
            addTriangle(in, base + c, base + b, base + a);
        else
            addTriangle(in, base + a, base + b, base + c);
    }
}

// Without indices this succeeds and the sums stay zero; only a failed lock answers false, and the
// caller then writes nothing. The lock size counts two bytes for each 16-bit index.
bool accumulate(const TangentInput& in, RwDxInstanceSet* instance) {
    IDirect3DIndexBuffer9* buffer = instance->indexBuffer;
    void* data = nullptr;
    if (!buffer || instance->indexCount == 0) return true;
    if (FAILED(buffer->Lock(0, instance->indexCount * 2, &data, 0)) || !data) return false;
    const auto* indices = static_cast<const uint16_t*>(data);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        const RwDxMeshInstance& mesh = meshes[m];
        // Summed in 64 bits so that a large start index cannot wrap past the check. A mesh
        // reaching beyond the buffer is left out while the others still count.
        if (uint64_t{mesh.startIndex} + mesh.indexCount > instance->indexCount) continue;
        addMesh(in, indices + mesh.startIndex, mesh, instance->primitiveType);
    }
    buffer->Unlock();
    return true;
}

RwVec3 normalOf(const TangentInput& in, uint32_t i) {
    if (in.normals) return in.normals[i];
    if (in.packed) return RwDxVertexCodec_UnpackNormal(in.packed[i]);
    return RwVec3{0, 0, 1};  // no normals: only position and tangent decide
}

// Compares axis by axis, so the tolerance is a small box, not a distance.
bool samePoint(const RwVec3& a, const RwVec3& b) {
    return std::fabs(a.x - b.x) <= kSamePosition && std::fabs(a.y - b.y) <= kSamePosition &&
           std::fabs(a.z - b.z) <= kSamePosition;
}

// Compares the cosine of the angle, independent of length. A zero tangent is similar to nothing,
// which keeps it out of welding and avoids dividing by zero.
bool similar(const RwVec3& a, const RwVec3& b) {
    const float lengths = RwVec3_Dot(a, a) * RwVec3_Dot(b, b);
    return lengths > 0.0f && RwVec3_Dot(a, b) / std::sqrt(lengths) > kSimilarTangent;
}

// Greedy grouping: rep[i] is the lowest vertex of i's group, and a representative points to
// itself. If 5 and 9 match 2, both get rep 2 and are passed over later, so links are one step
// deep. The cost is quadratic: 1000 vertices with no match take 499,500 pair tests.
void weld(const TangentInput& in, uint32_t* rep) {
    const uint32_t n = in.vertexCount;
    for (uint32_t i = 0; i < n; ++i) rep[i] = i;
    for (uint32_t i = 0; i < n; ++i) {
        if (rep[i] != i) continue;
        const RwVec3 normal = normalOf(in, i);
        for (uint32_t j = i + 1; j < n; ++j) {
            if (rep[j] != j || !samePoint(in.positions[i], in.positions[j])) continue;
            if (RwVec3_Dot(normal, normalOf(in, j)) < kSameNormal) continue;
            if (!similar(in.tangents[i], in.tangents[j])) continue;
            // The sum grows as vertices join, so later candidates are compared with the group's
            // tangent so far and the result depends on vertex order.
            in.tangents[i] = RwVec3_Add(in.tangents[i], in.tangents[j]);
            rep[j] = i;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (rep[i] != i) continue;
        const float lengthSq = RwVec3_Dot(in.tangents[i], in.tangents[i]);
        // A representative that got no usable triangle keeps its zero tangent.
        if (lengthSq > 0.0f)
            in.tangents[i] = RwVec3_Scale(in.tangents[i], RwVecMath_InvSqrt(lengthSq));
    }
    // Copying in place works because representatives map to themselves and are not altered here.
    for (uint32_t i = 0; i < n; ++i) in.tangents[i] = in.tangents[rep[i]];
}

}  // namespace

// Answers the element size even when no tangent could be written; the destination is then left
// untouched.
uint32_t RwDxVertexCodec_WriteTangents(uint32_t type, void* destination, const RwVec3* positions,
                                       const RwVec3* normals, const RpPackedNormal* packed,
                                       const RwVec2* coords, RwDxInstanceSet* instance,
                                       uint32_t stride) {
    const uint32_t size = RwDxVertexCodec_ElementSize(type);
    const uint32_t n = instance->vertexCount;
    if (n == 0 || !positions || !coords) return size;
    // One zeroed block holds n tangents followed by n representative indices, so a single free
    // releases both. addTriangle relies on the zeroes.
    void* block = RwKernel_Calloc(n, sizeof(RwVec3) + sizeof(uint32_t), kTangentHint);
    if (!block) return size;
    auto* tangents = static_cast<RwVec3*>(block);
    auto* rep = reinterpret_cast<uint32_t*>(tangents + n);
    const TangentInput in{positions, normals, packed, coords, tangents, n};
    if (accumulate(in, instance)) {
        weld(in, rep);
        RwDxVertexCodec_WriteVec3(type, destination, tangents, n, stride);
    }
    RwKernel_Free(block);
    return size;
}
