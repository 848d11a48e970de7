/*
 * Animates and draws crowd records that belong to the caller. LoadImposterTexture supplies the
 * atlas with its clip lengths, and AddGroup registers an array of records and resets them.
 * UpdateQuads then advances each record's time and writes corner positions and texture coordinates
 * into the record, and Render copies those quads into batches of the 3D layer. UpdateQuads must
 * come before the first Render, because AddGroup sets only the colours of the quads. Groups hold
 * raw pointers, so the records must stay in place until ClearImposter.
 */
#include "framework/scene/imposter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/imposter_file.h"
#include "framework/scene/layer_manager.h"

namespace {

constexpr int32_t kRows = 10;
// Twenty columns fill the width: ten directions of idle, then ten of walk from kWalkHalf on.
constexpr float kCellWidth = 0.05f;
constexpr float kCellHeight = 0.1f;
constexpr float kWalkHalf = 0.5f;
// The quad is 0.9 wide and 1.8 high, the same 1:2 shape as an atlas cell, so the figure is not
// stretched.
constexpr float kHalfWidth = 0.45f;
constexpr float kHeight = 1.8f;
constexpr uint32_t kImposterWhite = 0xFFFFFFFFu;
constexpr int32_t kImposterVertexFlags = 25;
constexpr int32_t kImposterGreater = 6;
// 16384 quads use vertices 0 to 65535, exactly what a 16-bit index can reach.
constexpr int32_t kMaxQuadsPerBatch = 65536 / 4;

// The stride is in bytes and may exceed the size of ImposterRecord, which must lie at the start of
// each element.
ImposterRecord* RecordAt(const Imposter::Group& group, int32_t i) {
    return reinterpret_cast<ImposterRecord*>(group.first + ptrdiff_t(i) * group.stride);
}

// Everything up to and including the last separator.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int32_t ImposterRow(float time, float duration) {
    // Written as a negation so that a NaN duration is caught along with zero and negative ones.
    if (!(duration > 0.0f)) return 0;
    const int32_t row = RwFloat_ToInt<int32_t>(float(kRows) / duration * time);
    // A time of 1 in a 2 second clip gives row 5. A time equal to the duration gives 10, one past
    // the end, and is held to 9.
    return std::clamp(row, 0, kRows - 1);
}

int32_t ImposterColumn(const RwVec3& cameraToRecord, const RwVec3& facing, int32_t directionCount) {
    RwVec3 d{cameraToRecord.x, 0.0f, cameraToRecord.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Straight below the camera there is no horizontal direction.
    if (!(length > 0.0f)) return 0;
    d = RwVec3_Scale(d, 1.0f / length);
    // Steps evenly in the cosine, not the angle. With 10 directions the value runs from 0, looking
    // along the facing, to 5.5, looking straight at the front. The upper limit matters for small
    // counts: with 1 direction the value can reach 1. The facing is taken to be of unit length.
    const int32_t i = std::min(
        RwFloat_ToInt<int32_t>((1.0f - RwVec3_Dot(d, facing)) * float(directionCount + 1) * 0.25f),
        directionCount - 1);
    // The sign tells which side of the facing the view is on; one side takes the mirrored column,
    // so 2 becomes 8 of 10. Column 0 is left out because its mirror would be 10, past the last
    // one.
    return i > 0 && d.x * facing.z - d.z * facing.x < 0.0f ? directionCount - i : i;
}

Imposter::~Imposter() { ClearImposter(); }

std::string Imposter::FileName(const std::string& modelPath, const std::string& modelName) {
    // The scene file's own name is dropped: "chars/crowd.rws" with model "man" gives
    // "chars/man_imp&.rws".
    return ImposterFile_Name(DirectoryOf(modelPath) + modelName + ".rws");
}

bool Imposter::LoadImposterTexture(const std::string& modelPath, const std::string& modelName) {
    const std::string name = FileName(modelPath, modelName);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, name.c_str());
    if (!stream) return false;
    ImposterAtlas atlas;
    const bool read = ImposterFile_Read(stream, &atlas);
    RwByteStream_Close(stream, nullptr);
    if (!read) return false;
    // Members change only once the read has succeeded, so a failed load leaves the current atlas
    // in use.
    if (texture) RwTex_Release(texture);
    texture = atlas.texture;
    idleDuration = atlas.idleDuration;
    walkDuration = atlas.walkDuration;
    directionCount = atlas.directionCount;
    return true;
}

void Imposter::AddGroup(void* first, int32_t stride, int32_t count) {
    groups.push_back({stride, count, static_cast<uint8_t*>(first)});
    for (int32_t i = 0; i < count; ++i) {
        ImposterRecord* record = RecordAt(groups.back(), i);
        // Saved because the identity assignment overwrites the whole matrix, including flag bits
        // set by the caller.
        const uint32_t flags = record->placement.flags;
        record->placement = RwXformMatrix_Identity();
        record->placement.flags = flags | RW_MATRIX_ORTHONORMAL | RW_MATRIX_IDENTITY;
        // Set once here; UpdateQuads rewrites only positions and texture coordinates.
        for (RwInstantVertex& vertex : record->quad) vertex.colour = kImposterWhite;
        record->animTime = 0.0f;
        record->animIndex = 0;
    }
}

void Imposter::UpdateQuads(RwCamera* camera, float dt) {
    const RwXformMatrix* view = RwXform_GetWorldMatrix(camera->object.xform);
    // Only the horizontal part of the camera's right vector is used, so the quads stay upright
    // when the camera pitches.
    const float hx = view->right.x * kHalfWidth, hz = view->right.z * kHalfWidth;
    for (const Group& group : groups) {
        for (int32_t i = 0; i < group.count; ++i) {
            ImposterRecord* record = RecordAt(group, i);
            const bool walking = record->animIndex == 1;
            const float duration = walking ? walkDuration : idleDuration;
            record->animTime += dt;
            // The remainder copes with a step longer than the clip: 5.5 in a clip of 2 becomes
            // 1.5. With no duration the time just grows and the row stays 0.
            if (duration > 0.0f && record->animTime > duration)
                record->animTime = std::fmod(record->animTime, duration);
            const RwVec3 p = record->placement.pos;
            const int32_t column =
                ImposterColumn(RwVec3_Sub(p, view->pos), record->placement.at, directionCount);
            // Column 3 while walking starts at 0.15 + 0.5 = 0.65.
            const float s = float(column) * kCellWidth + (walking ? kWalkHalf : 0.0f);
            const float t = float(ImposterRow(record->animTime, duration)) * kCellHeight;
            const RwVec3 left{p.x - hx, p.y, p.z - hz}, right{p.x + hx, p.y, p.z + hz};
            const RwVec3 lift{0.0f, kHeight, 0.0f};
            const RwVec3 positions[4] = {left, RwVec3_Add(left, lift), right,
                                         RwVec3_Add(right, lift)};
            // Same corner order as the positions: the two left corners take the cell's far edge in
            // u, and the bottom corners the larger v.
            const float us[4] = {s + kCellWidth, s + kCellWidth, s, s};
            const float vs[4] = {t + kCellHeight, t, t + kCellHeight, t};
            for (int k = 0; k < 4; ++k) {
                record->quad[k].position = positions[k];
                record->quad[k].u = us[k];
                record->quad[k].v = vs[k];
            }
        }
    }
}

void Imposter::Render() {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!texture || !layer) return;
    // One and zero blending replaces the pixel, so the quads need no depth sorting; transparent
    // texels are left to the alpha test.
    const RwRenderStateValue states[] = {{RW_STATE_TEXTURE_RASTER, intptr_t(texture->surface)},
                                         {RW_STATE_SRC_BLEND, RW_BLEND_ONE},
                                         {RW_STATE_DEST_BLEND, RW_BLEND_ZERO},
                                         {RW_STATE_VERTEX_ALPHA, 0},
                                         {RW_STATE_ALPHA_FUNCTION, kImposterGreater},
                                         {RW_STATE_ALPHA_REF, 0},
                                         {RW_STATE_CULL_MODE, RW_CULL_NONE},
                                         {RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST}};
    for (const auto& [state, value] : states) layer->SetState(state, value);
    for (const Group& group : groups) {
        // 16-bit indices reach 65536 vertices: larger groups go in pieces.
        for (int32_t start = 0; start < group.count; start += kMaxQuadsPerBatch) {
            const int32_t quads = std::min(group.count - start, kMaxQuadsPerBatch);
            uint16_t* indices = nullptr;
            RwInstantVertex* vertices =
                layer->AllocIndexedVertices(RW_PRIM_TRIANGLE_LIST, 4 * quads, 6 * quads, &indices,
                                            kImposterVertexFlags, nullptr);
            // Gives up on all remaining quads; batches already queued are still drawn.
            if (!vertices) return;
            for (int32_t k = 0; k < quads; ++k) {
                std::copy_n(RecordAt(group, start + k)->quad, 4, vertices + 4 * k);
                const uint16_t base = uint16_t(4 * k);
                // The two triangles share the edge 1-2 and wind opposite ways, so culling has to
                // be off. Indices count from the batch's own first vertex.
                const uint16_t pattern[6] = {base,
                                             uint16_t(base + 1),
                                             uint16_t(base + 2),
                                             uint16_t(base + 1),
                                             uint16_t(base + 2),
                                             uint16_t(base + 3)};
                std::copy_n(pattern, 6, indices + 6 * k);
            }
        }
    }
}

void Imposter::ClearImposter() {
    if (texture) RwTex_Release(texture);
    // Cleared so that the destructor, which calls this again, does not release the texture twice.
    texture = nullptr;
    groups.clear();
}
