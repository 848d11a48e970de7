// Processor skin blending beside its baseline: 10000 vertices with normals
// blended by a 64-bone palette for 1, 2 and 4 weights in both palette
// layouts, against a plain loop transforming the same positions and normals
// by one matrix.

#include <cmath>
#include <string>
#include <vector>

#include "bench/pair.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/skin_blend.h"

namespace bench {
namespace {

// Times skin blending and a single-matrix loop in turn on equal geometry, so the two rates can be
// compared. Each run builds a mesh, a skin that points into its arrays and a 16-byte-aligned
// palette before the timing starts. Each iteration then blends into the mesh's output and runs the
// plain loop on a second mesh. Registration repeats this for each weight count and layout.
constexpr int32_t kVertices = 10000;
constexpr uint32_t kBones = 64;

struct Mesh {
    std::vector<RwVec3> positions, normals;
    std::vector<uint32_t> indices;
    std::vector<float> weights;
    std::vector<uint8_t> used;
    // Six floats a vertex: position, then normal.
    std::vector<float> out = std::vector<float>(6 * kVertices);

    explicit Mesh(uint32_t slots) : indices(kVertices), weights(4 * kVertices), used(kBones) {
        for (int32_t k = 0; k < kVertices; ++k) {
            const float a = 0.001f * float(k);
            positions.push_back({std::cos(a), float(k % 100) * 0.01f, std::sin(a)});
            normals.push_back({std::cos(a), 0.0f, std::sin(a)});
            for (uint32_t j = 0; j < slots; ++j) {
                // Packs one bone index per byte, slot 0 lowest. Vertex 60 with four slots gets
                // bones 60, 3, 10 and 17, since 67, 74 and 81 wrap at 64.
                indices[k] |= ((uint32_t(k) + 7 * j) % kBones) << (8 * j);
                // The stride is four floats whatever the slot count; slots past it keep the zero
                // weight from construction. The weights in use sum to 1.
                weights[4 * k + j] = 1.0f / float(slots);
            }
        }
        for (uint32_t b = 0; b < kBones; ++b) used[b] = uint8_t(b);
    }

    // The result borrows this mesh's arrays, so the mesh must outlive it and its vectors must not
    // be resized.
    RpBoneSkin Skin(uint32_t slots) {
        RpBoneSkin skin{};
        skin.boneCount = skin.usedCount = kBones;
        skin.usedBones = used.data();
        skin.maxWeights = slots;
        skin.vertexIndices = indices.data();
        skin.vertexWeights = weights.data();
        return skin;
    }

    RpSkinBlendOut Target() {
        auto* base = reinterpret_cast<uint8_t*>(out.data());
        // Byte offsets into the interleaved output: the normal follows three floats (12 bytes),
        // and the next vertex starts after six (24 bytes).
        return {base, base + 12, 24};
    }
};

RwXformMatrix Bone(uint32_t b) {
    const float a = 0.05f * float(b);
    RwXformMatrix m = RwXformMatrix_Identity();
    m.right = {std::cos(a), std::sin(a), 0.0f};
    m.up = {-std::sin(a), std::cos(a), 0.0f};
    m.pos = {0.0f, float(b) * 0.1f, 0.0f};
    m.flags = 0;
    return m;
}

// The baseline: every vertex by one matrix, position and normal.
void PlainTransform(Mesh& mesh, const RwXformMatrix& m) {
    float* o = mesh.out.data();
    for (int32_t k = 0; k < kVertices; ++k, o += 6) {
        const RwVec3 p = mesh.positions[k], n = mesh.normals[k];
        o[0] = p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x;
        o[1] = p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y;
        o[2] = p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z;
        // Normals are directions, so the translation is left out.
        o[3] = n.x * m.right.x + n.y * m.up.x + n.z * m.at.x;
        o[4] = n.x * m.right.y + n.y * m.up.y + n.z * m.at.y;
        o[5] = n.x * m.right.z + n.y * m.up.z + n.z * m.at.z;
    }
    // Keeps the optimiser from dropping stores whose results are not read.
    benchmark::DoNotOptimize(mesh.out.data());
    benchmark::ClobberMemory();
}

void SkinBlend(benchmark::State& state, uint32_t slots, RpSkinPaletteLayout layout) {
    Mesh mesh(slots);
    const RpBoneSkin skin = mesh.Skin(slots);
    std::vector<float> storage(kBones * RP_SKIN_PALETTE_FLOATS + 4);
    // Rounds up to a 16-byte boundary; the four spare floats cover the at most 15 bytes skipped.
    auto* aligned = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) &
                                             ~uintptr_t(15));
    RpSkinPalette palette{aligned, kBones, layout};
    for (uint32_t b = 0; b < kBones; ++b) {
        const RwXformMatrix m = Bone(b);
        RpSkinPalette_SetEntry(&palette, b, &m);
    }
    const RpSkinBlendOut target = mesh.Target();
    // A separate mesh gives the baseline its own output buffer; its slot count doesn't matter, as
    // the loop reads only positions and normals.
    Mesh plain(1);
    const RwXformMatrix m = Bone(3);
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            RpBoneSkin_Blend(&skin, &palette, mesh.positions.data(), mesh.normals.data(), kVertices,
                             &target);
            benchmark::DoNotOptimize(mesh.out.data());
            benchmark::ClobberMemory();
        }));
        clock.Baseline([&] { PlainTransform(plain, m); });
    }
    ReportRates(state, clock, kVertices, "vertices/s");
}

void SkinBlendRows(benchmark::State& state, int64_t slots) {
    SkinBlend(state, uint32_t(slots), RP_SKIN_PALETTE_ROWS);
}
void SkinBlendMatrix(benchmark::State& state, int64_t slots) {
    SkinBlend(state, uint32_t(slots), RP_SKIN_PALETTE_MATRIX);
}

}  // namespace

// Weights per vertex under each palette layout (portable rows, SSE matrix).
void RegisterSkinBlendBenchmarks() {
    for (int64_t slots : {1, 2, 4}) {
        Register("skin_blend/rows/" + std::to_string(slots), SkinBlendRows, slots);
        Register("skin_blend/matrix/" + std::to_string(slots), SkinBlendMatrix, slots);
    }
}

}  // namespace bench
