// Fuzz target: a clump, key animations and a delta-shape animation read from
// one stream and played on a scene model as the game plays its characters:
// a main animation and a timed one blended, the morph animation and target
// weights driven, particles on, texture-coordinate animations stepped by the
// material registry, and every frame drawn by a camera on the recording device.

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/owner_ids.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "framework/scene/material_registry.h"
#include "framework/scene/scene_model.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

constexpr int kModelFrames = 8;
constexpr float kModelFrameSeconds = 1.0f / 10.0f;
constexpr size_t kMaxAnims = 2;

// What the stream holds, in its order: a clump, up to two key animations, a
// delta-shape animation inside a chunk of that plug-in.
struct ReadParts {
    RpClump* clump = nullptr;
    std::vector<RtKeyAnim*> anims;
    RpDeltaShapeAnim* morph = nullptr;

    ~ReadParts() {
        if (clump) RpClump_Destroy(clump);
        for (RtKeyAnim* anim : anims) RtKeyAnim_Destroy(anim);
        if (morph) RpDeltaShapeAnim_Destroy(morph);
    }
};

void readParts(const uint8_t* data, size_t size, ReadParts* parts) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_CLUMP)) return;
    parts->clump = RpClump_StreamRead(input.get());
    while (parts->anims.size() < kMaxAnims && fuzz::FindChunk(input.get(), RT_CHUNK_KEY_ANIM)) {
        RtKeyAnim* anim = RtKeyAnim_StreamRead(input.get());
        if (!anim) break;
        parts->anims.push_back(anim);
    }
    if (fuzz::FindChunk(input.get(), RP_OWNER_DELTA_SHAPE))
        parts->morph = RpDeltaShapeAnim_StreamRead(input.get());
}

void draw(RpClump* clump) {
    static const RwColour32 kClear = {0, 0, 0, 255};
    RwCamera* camera = fuzz::SceneCamera();
    if (!RwCamera_BeginUpdate(camera)) return;
    RwCamera_Clear(camera, &kClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    RpClump_Render(clump);
    RwCamera_EndUpdate(camera);
}

void start(SceneModel& model, const ReadParts& parts) {
    const char* names[kMaxAnims] = {"walk", "wave"};
    for (size_t i = 0; i < parts.anims.size(); ++i) model.AddAnim(names[i], parts.anims[i]);
    if (parts.morph) model.AddMorphAnim("talk", parts.morph);
    model.particlesOn = 1;
    model.PlayAnim({"walk", 1, 0.1f, 0.1f, 0});
    model.StartAnim({"wave", 0.1f, 0.3f, 0.2f, 0.5f, 1});
    model.PlayMorphAnim("talk");
    for (size_t i = 0; i < model.morphTargetNames.size(); ++i)
        model.SetMorphWeight(model.morphTargetNames[i], 0.25f * float(i + 1));
}

void play(SceneModel& model) {
    MaterialRegistry registry;
    registry.Init();
    registry.RegisterClump(model.clump, false);
    for (int frame = 0; frame < kModelFrames; ++frame) {
        if (frame == kModelFrames / 2) model.StopMainAnim(0.1f);
        model.Update(kModelFrameSeconds);
        registry.Update(kModelFrameSeconds);
        draw(model.clump);
    }
    RwBounds3 box;
    model.GetBoundingBox(&box);
    registry.UnregisterClump(model.clump);
}

void readModelPlay(const uint8_t* data, size_t size) {
    ReadParts parts;
    readParts(data, size, &parts);
    if (!parts.clump) return;
    SceneModel model;
    if (!model.Init(parts.clump)) return;
    start(model, parts);
    play(model);
    model.Release();
}

}  // namespace

VELLORAN_FUZZ_TARGET(model_play) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readModelPlay);
}
