/*
 * Casts a clump's shadow by drawing the clump from a light into a texture and projecting that
 * texture onto the world's triangles. RenderShadow saves and switches the flags of atomics and
 * lights, measures the clump, and for each casting light aims the shadow camera, renders and
 * softens the picture and gathers the receiving triangles; Restore then puts the flags back. The
 * triangles go to the 3D layer or, while baking, into a vertex list. All steps share the scene
 * context's one set of resources, values and saved lists, so shadows are made one after another,
 * after InitShadows has succeeded.
 */
#include "framework/scene/shadows.h"

#include <cmath>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/intersect.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_context_internal.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/screen_quad.h"
#include "framework/scene/texture_projection.h"
#include "framework/scene/texture_utilities.h"

namespace {

// Side of the full picture, 256 pixels; the downsampled and blurred ones have 128.
constexpr int32_t kSize = 1 << 8;
// Has to stay a multiple of 3. WriteTriangle checks for a full batch only between triangles, so
// 300 vertices hold exactly 100 of them, while a size such as 301 would let a triangle run past
// the end.
constexpr int32_t kBatch = 300;
constexpr int32_t kShadowVertexFlags = 25;
constexpr int32_t kShadowStrip = 4;
constexpr uint8_t kRenderOnly = RP_DRAWABLE_RENDER;
constexpr uint8_t kDirectional = 1;
constexpr uint32_t kLitFormat = RP_GEOM_PRELIT | RP_GEOM_LIGHT | RP_GEOM_MODULATE;
constexpr float kSmallestRadius = 1e-6f;
constexpr int32_t kDxt3 = 3;
// When no light is given, the lights whose frame name ends with this cast the shadows. Letter case
// counts: "lamp_s" casts, "lamp_S" does not.
const char* const kCastingSuffix = "_s";

ShadowResources& Resources() { return GetSceneContext().shadows; }
ShadowRenderValues& Values() { return GetSceneContext().shadowValues; }
ShadowSettings& Settings() { return GetSceneContext().shadowSettings; }
std::vector<ShadowSavedAtomic>& SavedAtomics() { return GetSceneContext().savedAtomics; }
std::vector<ShadowSavedLight>& SavedLights() { return GetSceneContext().savedLights; }

// Where projected triangles go: the layer in batches of 300, or the bake.
struct ProjectionSink {
    ImmediateLayer3D* layer;
    std::vector<RwInstantVertex>* baked;
    RwInstantVertex* batch;
    // Vertices written to the current batch, from 0 to 300 in steps of three; unused while baking.
    int32_t count;
};

RwCamera* MakeCamera(int32_t size) {
    RwCamera* camera = RwCamera_Create();
    RwXform* frame = camera ? RwXform_Create() : nullptr;
    RwSurface* depth = frame ? RwSurface_Create(size, size, 0, RW_SURFACE_DEPTH) : nullptr;
    // Each object is made only if the one before it exists, so a null depth buffer stands for a
    // failure at any step, and the cleanup frees whatever was made. The camera is returned without
    // a frame buffer, which its users supply.
    if (!depth) {
        if (frame) RwXform_Destroy(frame);
        if (camera) RwCamera_Destroy(camera);
        return nullptr;
    }
    RwAttachable_SetXform(&camera->object, frame);
    camera->depthBuffer = depth;
    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    return camera;
}

void DestroyCamera(RwCamera*& camera) {
    if (!camera) return;
    // The camera leaves its world and lets go of its frame before either is destroyed. The depth
    // buffer was made with the camera and goes with it, but the frame buffer is one of the shared
    // rasters and is only forgotten here.
    if (RpWorld* world = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(world, camera);
    RwXform* frame = camera->object.xform;
    RwAttachable_DetachXform(&camera->object);
    if (frame) RwXform_Destroy(frame);
    if (camera->depthBuffer) RwSurface_Destroy(camera->depthBuffer);
    camera->frameBuffer = camera->depthBuffer = nullptr;
    RwCamera_Destroy(camera);
    camera = nullptr;
}

void DestroyRaster(RwSurface*& raster) {
    if (raster) RwSurface_Destroy(raster);
    raster = nullptr;
}

RwSurface* MakeRaster(int32_t size) {
    // The raster has to serve both as a camera's target and as a texture to draw from.
    return RwSurface_Create(size, size, 32, uint32_t(RW_SURFACE_CAMERA_TEXTURE));
}

bool EndsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text), tail = std::strlen(suffix);
    // The length test comes first so that the pointer cannot land before the start of a name
    // shorter than the suffix.
    return length >= tail && std::strcmp(text + length - tail, suffix) == 0;
}

// Remembers the clump's atomics and the world's lights, then switches them
// to what the shadow picture needs.
bool Prepare(RpClump* clump, RpWorld* world) {
    SavedAtomics().clear();
    SavedLights().clear();
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void*) {
            SavedAtomics().push_back(
                {atomic, atomic->geometry ? atomic->geometry->format : 0u, atomic->object.flags});
            return atomic;
        },
        nullptr);
    // Nothing has been switched at this point, so the caller may leave without calling Restore.
    if (SavedAtomics().empty()) return false;
    RpWorld_ForAllLights(
        world,
        [](RpLight* light, void*) {
            SavedLights().push_back({light, light->object.flags});
            return light;
        },
        nullptr);
    // Switching waits until everything has been saved. Atomics may share a geometry, and clearing
    // its format while still saving would record the cleared format for the second atomic, which
    // Restore would then put back.
    for (const ShadowSavedAtomic& saved : SavedAtomics()) {
        if (saved.atomic->geometry) saved.atomic->geometry->format &= ~kLitFormat;
        // Render only: the clump receives none of its own shadow.
        saved.atomic->object.flags = kRenderOnly;
    }
    // With the lights off and the lit formats cleared, the picture shows the clump's shape rather
    // than its shading.
    for (const ShadowSavedLight& saved : SavedLights()) saved.light->object.flags = 0;
    return true;
}

// Each atomic's own flag byte comes back (5 for an ordinary drawn clump).
void Restore() {
    for (const ShadowSavedAtomic& saved : SavedAtomics()) {
        // Atomics without a geometry were saved with a format of 0, which is not used here.
        if (saved.atomic->geometry) saved.atomic->geometry->format = saved.format;
        saved.atomic->object.flags = saved.flags;
    }
    for (const ShadowSavedLight& saved : SavedLights()) saved.light->object.flags = saved.flags;
}

RwBounds3 ShadowCasterBox(RpClump* clump) {
    RwBounds3 box{};
    const RpBoneTree* tree = FindClumpBoneTree(clump);
    // A skinned clump is measured by its node positions, which follow the current pose; without a
    // skin or usable node matrices the world box is taken.
    if (tree && tree->matrices && tree->nodeCount > 0 && FindClumpSkin(clump)) {
        box = EmptyBox();
        for (int32_t i = 0; i < tree->nodeCount; ++i) GrowBox(&box, tree->matrices[i].pos);
        return box;
    }
    GetClumpWorldBox(clump, &box);
    return box;
}

// Fits a parallel camera around a sphere. A radius of 2 gives a far clip of 4.2, a near clip of
// 0.002 and a window reaching 2 to each side. PositionShadowCamera then stands 2.1 before the
// centre, so the sphere lies between depths 0.1 and 4.1, inside both clips.
void SetClipsForRadius(RwCamera* camera, float radius) {
    RwCamera_SetFarClip(camera, radius * 2.1f);
    RwCamera_SetNearClip(camera, radius * 0.001f);
    const RwVec2 window{radius, radius};
    RwCamera_SetViewWindow(camera, &window);
}

// Source into destination through the camera, the layers left out.
void CopyPass(RwSurface* source, RwSurface* destination, RwCamera* camera, float shift) {
    LayerManager::SetHooksEnabled(false);
    RwSurface* frameBuffer = camera->frameBuffer;
    RwSurface* depthBuffer = camera->depthBuffer;
    camera->frameBuffer = destination;
    // The pass neither tests nor writes depth, so the camera works with a colour buffer alone.
    camera->depthBuffer = nullptr;
    if (RwCamera_BeginUpdate(camera)) {
        // One and zero make the source replace the destination, so whatever the destination held
        // before does not matter and it needs no clear.
        const RwRenderStateValue states[] = {{RW_STATE_SRC_BLEND, RW_BLEND_ONE},
                                             {RW_STATE_DEST_BLEND, RW_BLEND_ZERO},
                                             {RW_STATE_DEPTH_TEST, 0},
                                             {RW_STATE_DEPTH_WRITE, 0},
                                             {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                                             {RW_STATE_TEXTURE_RASTER, intptr_t(source)}};
        for (const auto& [state, value] : states) SendRenderState(state, value);
        // The rasters are square, so the width serves for both sides.
        const float side = float(destination->width);
        RwDxIm2DVertex square[4];
        ScreenQuad_Fill(square,
                        {0.0f, 0.0f, side, side, RwEngine->driver.depthFar, 1.0f / camera->farClip,
                         ScreenQuad_White(255), shift, shift, 1.0f + shift, 1.0f + shift});
        if (RwEngine->driver.im2dPrimitive) RwEngine->driver.im2dPrimitive(kShadowStrip, square, 4);
        // The states were sent directly rather than through a layer, so ordinary alpha blending
        // and depth use are set again by hand. These are fixed values, not the ones in force
        // before the pass.
        const RwRenderStateValue after[] = {{RW_STATE_DEPTH_TEST, 1},
                                            {RW_STATE_DEPTH_WRITE, 1},
                                            {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                                            {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA}};
        for (const auto& [state, value] : after) SendRenderState(state, value);
        RwCamera_EndUpdate(camera);
    }
    // Runs whether or not the update could begin, so the camera gets its own buffers back and the
    // hooks come on again in either case.
    camera->frameBuffer = frameBuffer;
    camera->depthBuffer = depthBuffer;
    LayerManager::SetHooksEnabled(true);
}

// The clump from the shadow camera, inverted so that empty areas are black,
// then halved and softened.
void RenderPicture(RpClump* clump) {
    ShadowResources& r = Resources();
    RwCamera* camera = r.shadowCamera;
    // Depends on earlier steps: AimAtLight has turned the frame and MeasureClump has set the far
    // clip that the distance comes from.
    PositionShadowCamera(camera, &Values().centre);
    const RwColour32 white{255, 255, 255, 0};
    RwCamera_Clear(camera, &white, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    if (RwCamera_BeginUpdate(camera)) {
        for (const ShadowSavedAtomic& saved : SavedAtomics())
            --FwAtomicData_Of(saved.atomic)->frameNumber;
        RpClump_Render(clump);
        if (auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D))) {
            // The blend gives white x (1 - what is there), which inverts the picture: the white
            // background turns from 255 to 0 and a black silhouette from 0 to 255. Project needs
            // it this way round, as black texels leave the ground unchanged.
            const RwRenderStateValue states[] = {{RW_STATE_DEPTH_TEST, 0},
                                                 {RW_STATE_DEPTH_WRITE, 0},
                                                 {RW_STATE_TEXTURE_RASTER, 0},
                                                 {RW_STATE_VERTEX_ALPHA, 1},
                                                 {RW_STATE_DEST_BLEND, RW_BLEND_ZERO},
                                                 {RW_STATE_SRC_BLEND, RW_BLEND_INV_DEST_COLOUR}};
            for (const auto& [state, value] : states) layer->SetState(state, value);
            if (RwDxIm2DVertex* quad = layer->AllocVertices(kShadowStrip, 4)) {
                const float side = float(r.shadowRaster->width);
                ScreenQuad_Fill(
                    quad, {0.0f, 0.0f, side, side, RwEngine->driver.depthNear,
                           1.0f / camera->nearClip, ScreenQuad_White(255), 0.0f, 0.0f, 1.0f, 1.0f});
            }
        }
        RwCamera_EndUpdate(camera);
    }
    // The rest of the code reads the picture through r.result, whichever raster it ended up in.
    r.result = r.shadowRaster;
    // Downsampling needs the raster made at start-up, whatever the setting says now.
    if (Settings().downsample && r.downRaster) {
        CopyPass(r.shadowRaster, r.downRaster, r.blurCamera, 0.5f / float(r.shadowRaster->width));
        r.result = r.downRaster;
    }
    // Each pass goes to the blur raster and back, so r.result names the right raster after any
    // number of passes, including none. By Direct3D 9's pixel placement, a shift of one texel
    // samples midway between texels i and i + 1, and a shift of 0 midway between i - 1 and i.
    // Together they weigh three neighbours 1, 2, 1 along each axis, and the picture stays centred.
    for (int32_t pass = 0; pass < Settings().blurPasses; ++pass) {
        CopyPass(r.result, r.blurRaster, r.blurCamera, 1.0f / float(r.result->width));
        CopyPass(r.blurRaster, r.result, r.blurCamera, 0.0f);
    }
}

RwBounds3 StretchedBox(const RwBounds3& box, const RwVec3& stretch) {
    RwBounds3 out = box;
    for (float RwVec3::*axis : {&RwVec3::x, &RwVec3::y, &RwVec3::z}) {
        // Only the side the stretch points to moves, so the original box stays covered: x from 0
        // to 2 becomes 0 to 5 for a stretch of 3, and -3 to 2 for a stretch of -3.
        if (stretch.*axis > 0.0f)
            out.maximum.*axis += stretch.*axis;
        else
            out.minimum.*axis += stretch.*axis;
    }
    return out;
}

RwBounds3 MovedBox(const RwBounds3& box, const RwVec3& by) {
    // The maximum comes first in RwBounds3, so the order of these two matters.
    return {RwVec3_Add(box.maximum, by), RwVec3_Add(box.minimum, by)};
}

// While baking: the box slides along the view by the ground shift, and the
// camera moves to where its view enters the box.
void ShiftToGround(RwCamera* camera) {
    RwXform* frame = camera->object.xform;
    const RwVec3 origin = frame->modelling.pos;
    const RwVec3 view = frame->modelling.at;
    RwVec3 entry, exit;
    // If the view line misses the box, the box and the camera stay as they are.
    if (!SegmentBoxClip(&Values().projectionBox, &origin, &view, &entry, &exit)) return;
    RwVec3 span = RwVec3_Sub(exit, entry);
    // The shift is a fraction of the view's path through the box: a path of 4 units and a ground
    // shift of 0.25 move the box by 1 unit along the view.
    Values().projectionBox = MovedBox(
        Values().projectionBox, RwVec3_Scale(view, Settings().groundShift * RwVec3_Length(&span)));
    if (!SegmentBoxClip(&Values().projectionBox, &origin, &view, &entry, &exit)) return;
    // The picture is already drawn, so moving the camera now changes only the projection that
    // Project builds from its frame. The frame made by MakeCamera has no parent, which lets world
    // positions be written into its local matrix.
    frame->modelling.pos = entry;
    RwXform_MarkDirty(frame);
    span = RwVec3_Sub(exit, entry);
    Values().dist = RwVec3_Length(&span);
}

uint32_t GreyLevel(int32_t alpha, float w) {
    int32_t level = alpha;
    if (Settings().fade) {
        // The fade follows the square of the third projected coordinate, slow at first and faster
        // further on: an alpha of 200 gives 150 at w = 0.5 and 0 at w = 1. Beyond 1 the value
        // would turn negative, hence the clamp.
        level = int32_t(std::lround(float(alpha) * (1.0f - w * w)));
        if (level < 0) level = 0;
    }
    const uint32_t byte = uint32_t(level > 255 ? 255 : level);
    // The same byte fills alpha and all three colours, because the blend in Project works on
    // colour, not on alpha.
    return byte << 24 | byte << 16 | byte << 8 | byte;
}

bool WriteTriangle(ProjectionSink* sink, const RwVec3 (&world)[3], const RwVec3 (&uvw)[3],
                   int32_t alpha) {
    RwInstantVertex vertices[3];
    for (int k = 0; k < 3; ++k)
        vertices[k] = {world[k], {}, GreyLevel(alpha, uvw[k].z), uvw[k].x, uvw[k].y};
    // Baked vertices are kept in a growing list, so this path needs no batches and cannot run out
    // of them.
    if (sink->baked) {
        sink->baked->insert(sink->baked->end(), vertices, vertices + 3);
        return true;
    }
    // A new batch is asked for only when a triangle is waiting, so just the last one can be partly
    // filled. Without a batch the result is false, which ends the whole projection.
    if (sink->count == kBatch) {
        sink->batch =
            sink->layer->AllocVertices(RW_PRIM_TRIANGLE_LIST, kBatch, kShadowVertexFlags, nullptr);
        sink->count = 0;
        if (!sink->batch) return false;
    }
    for (const RwInstantVertex& vertex : vertices) sink->batch[sink->count++] = vertex;
    return true;
}

struct Receiving {
    ProjectionSink* sink;
    const RwXformMatrix* projection;
    // Direction in which the shadow falls, in world space; it decides which triangles face the
    // light.
    RwVec3 view;
    int32_t alpha;
    int32_t flags;
};

RpDrawable* ProjectOnAtomic(RpHitPrimitive* primitive, RpWorldSector*, RpDrawable* atomic, float,
                            void* data) {
    auto* receiving = static_cast<Receiving*>(data);
    AtomicSpace space;
    // An atomic whose triangles cannot be reached is passed over; returning the atomic goes on
    // with the next one, returning null stops.
    if (!AtomicSpace_Enter(&space, atomic, receiving->flags)) return atomic;
    // The box is taken into the atomic's space once, so that triangles can be tested there and
    // only those that pass need to be moved to world space.
    const RwBounds3 box = AtomicSpace_BoxIn(&space, &primitive->data.box);
    const bool going =
        AtomicSpace_ForBoxTriangles(&space, &box, [&](const SpaceTriangle& triangle, bool inside) {
            // Triangles reported as inside skip the exact test against the box.
            if (!inside && !RpHitTest_BoxTriangle(&box, triangle.p0, triangle.p1, triangle.p2))
                return true;
            const RwVec3 world[3] = {AtomicSpace_PointOut(&space, *triangle.p0),
                                     AtomicSpace_PointOut(&space, *triangle.p1),
                                     AtomicSpace_PointOut(&space, *triangle.p2)};
            const RwVec3 normal =
                RwVec3_Cross(RwVec3_Sub(world[1], world[0]), RwVec3_Sub(world[2], world[0]));
            // Keeps triangles that face the light. For a view straight down, a floor with its
            // normal up gives a negative product and is kept, while a ceiling seen from below
            // gives a positive one and is dropped. Triangles without area give 0 and are dropped
            // too.
            if (!(RwVec3_Dot(normal, receiving->view) < 0.0f)) return true;
            RwVec3 uvw[3];
            for (int k = 0; k < 3; ++k)
                RwVec3_TransformPoint(&uvw[k], &world[k], receiving->projection);
            if (TextureProjection_Misses(uvw)) return true;
            return WriteTriangle(receiving->sink, world, uvw, receiving->alpha);
        });
    return going ? atomic : nullptr;
}

void Project(RpWorld* world, ImmediateLayer3D* layer, std::vector<RwInstantVertex>* baked,
             int32_t flags) {
    ShadowResources& r = Resources();
    if (layer) {
        // The receiving triangles are drawn again over the ground they came from, so depth is
        // tested but not written.
        const RwRenderStateValue states[] = {{RW_STATE_DEPTH_WRITE, 0},
                                             {RW_STATE_DEPTH_TEST, 1},
                                             {RW_STATE_TEXTURE_RASTER, intptr_t(r.result)},
                                             {RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP},
                                             {RW_STATE_VERTEX_ALPHA, 1},
                                             {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                                             {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                                             {RW_STATE_SRC_BLEND, RW_BLEND_ZERO}};
        for (const auto& [state, value] : states) layer->SetState(state, value);
    }
    // The source factor is zero, so the pass only scales what is on screen. Normally that is by 1
    // - source colour: a white texel with a vertex grey of one half halves the ground, and a black
    // texel leaves it alone. A negative strength scales by the source colour itself, so the ground
    // is kept under the silhouette and darkened around it.
    if (layer)
        layer->SetState(RW_STATE_DEST_BLEND,
                        Values().strength < 0.0f ? RW_BLEND_SRC_COLOUR : RW_BLEND_INV_SRC_COLOUR);
    const RwXformMatrix* frame = RwXform_GetWorldMatrix(r.shadowCamera->object.xform);
    RwXformMatrix projection;
    TextureProjection_Build(&projection, frame, r.shadowCamera->viewWindow.x, Values().dist);
    ProjectionSink sink{layer, baked, nullptr, 0};
    if (!baked) {
        if (!layer) return;
        sink.batch =
            layer->AllocVertices(RW_PRIM_TRIANGLE_LIST, kBatch, kShadowVertexFlags, nullptr);
        // Without a first batch there is nowhere to write, so the world is not searched at all.
        if (!sink.batch) return;
    }
    // The sign of the strength has already chosen the blend above, so only its size becomes the
    // alpha: 1 and -1 both give 255.
    Receiving receiving{&sink, &projection, frame->at,
                        RwFloat_ToInt<int32_t>(std::fabs(Values().strength) * 255.0f), flags};
    RpHitPrimitive box{};
    box.kind = RP_HIT_BOX;
    box.data.box = Values().projectionBox;
    RpWorld_ForAllDrawableHits(world, &box, ProjectOnAtomic, &receiving);
    // Gives back the unwritten end of the last batch: after 7 triangles 21 of its 300 vertices
    // remain.
    if (!baked) layer->TrimLastBatch(sink.count, 0);
}

// Aims the shadow camera for the light; false when the light is too far.
bool AimAtLight(RpLight* light, RpClump* clump) {
    RwXform* cameraFrame = Resources().shadowCamera->object.xform;
    const RwXformMatrix* lightMatrix = RwXform_GetWorldMatrix(light->object.xform);
    // A directional light has no distance to weigh, so the configured strength stands. The camera
    // takes over the light's matrix, though only its axes matter, as PositionShadowCamera replaces
    // the position.
    if (light->object.subtype == kDirectional) {
        RwXform_Transform(cameraFrame, lightMatrix, RW_COMBINE_REPLACE);
        // Covers the clump and the stretch that CastFromLight adds to its box: an offset factor of
        // 2 and a radius of 1.5 give 4.5.
        Values().dist = (Settings().offsetFactor + 1.0f) * Values().radius;
        return true;
    }
    // A clump without a frame is placed at the centre of its box.
    const RwVec3 clumpPosition =
        clump->xform ? RwXform_GetWorldMatrix(clump->xform)->pos : Values().centre;
    RwVec3 apart = RwVec3_Sub(clumpPosition, lightMatrix->pos);
    const float d = RwVec3_Length(&apart);
    if (d > light->radius) {
        Values().strength = 0.0f;
        return false;
    }
    // Falls off linearly and takes the place of the configured strength: at distance 4 from a
    // light of radius 10 it is 0.6, and at the radius itself 0.
    Values().strength = 1.0f - d / light->radius;
    XformLookAt(cameraFrame, &lightMatrix->pos, &clumpPosition, nullptr);
    Values().dist = 2.0f * Values().radius;
    return true;
}

void CastFromLight(RwCamera* camera, RpClump* clump, RpLight* light, RpWorld* world,
                   ImmediateLayer3D* layer, std::vector<RwInstantVertex>* baked, int32_t flags) {
    ShadowResources& r = Resources();
    // Set anew for each light, because AimAtLight may have overwritten it for the one before.
    Values().strength = Settings().strength;
    // A light without a frame or out of reach is left before the camera joins the world, and does
    // not count as cast.
    if (!light->object.xform || !AimAtLight(light, clump)) return;
    // The shadow camera belongs to the world only while this light is handled; a return added
    // below would have to remove it as well.
    RpWorld_AddCamera(world, r.shadowCamera);
    RenderPicture(clump);
    const RwVec3 view = RwXform_GetWorldMatrix(r.shadowCamera->object.xform)->at;
    // Reaches past the clump to the ground that receives the shadow: an offset factor of 2 and a
    // radius of 1.5 stretch the box by 3 units along the view.
    Values().projectionBox = StretchedBox(
        Values().clumpBox, RwVec3_Scale(view, Settings().offsetFactor * Values().radius));
    if (r.baking && Settings().groundShift != 0.0f) ShiftToGround(r.shadowCamera);
    if (r.baking) {
        // Baking only collects vertices, so it needs no viewer's camera.
        Project(world, layer, baked, flags);
    } else if (camera && RwCamera_BeginUpdate(camera)) {
        Project(world, layer, baked, flags);
        RwCamera_EndUpdate(camera);
    }
    RpWorld_RemoveCamera(world, r.shadowCamera);
    r.shadowCamera->frameBuffer = r.shadowRaster;
    ++Values().lightsCast;
}

// The clump's box, centre and radius, and the shadow camera's clips for
// them; false when the clump is too small to cast anything.
bool MeasureClump(RpClump* clump) {
    // Fills the shared values that aiming, rendering and projecting read later, so it has to come
    // before CastFromLight.
    Values().clumpBox = ShadowCasterBox(clump);
    const RwBounds3& box = Values().clumpBox;
    Values().centre = RwVec3_Scale(RwVec3_Add(box.maximum, box.minimum), 0.5f);
    RwVec3 diagonal = RwVec3_Sub(box.maximum, box.minimum);
    // Half the diagonal is the radius of the sphere around the box: a box of 2 x 2 x 1 has a
    // diagonal of 3 and a radius of 1.5.
    Values().radius = 0.5f * RwVec3_Length(&diagonal);
    // Stops before a radius near zero would give the camera an empty window and clip range.
    if (Values().radius < kSmallestRadius) return false;
    SetClipsForRadius(Resources().shadowCamera, Values().radius);
    return true;
}

int32_t RenderShadow(RwCamera* camera, RpClump* clump, RpLight* light, int32_t flags,
                     std::vector<RwInstantVertex>* baked) {
    Values().lightsCast = 0;
    // Baking passes no camera, so the world is then taken from the clump.
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : RpClump_GetWorld(clump);
    // Prepare stands last because it switches flags: it runs only when the camera and the world
    // exist, and a return of 0 leaves the scene as it was.
    if (!Resources().shadowCamera || !world || !Prepare(clump, world)) return 0;
    auto* layer =
        baked ? nullptr : static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (light) {
        if (MeasureClump(clump)) CastFromLight(camera, clump, light, world, layer, baked, flags);
    } else {
        bool measured = false;
        // Walks the saved list, which Prepare filled with all the world's lights. Their flags are
        // 0 by now, so a light is chosen by its frame's name, not by being switched on.
        for (const ShadowSavedLight& saved : SavedLights()) {
            RwXform* frame = saved.light->object.xform;
            if (!frame || !EndsWith(GetXformName(frame), kCastingSuffix)) continue;
            // The clump is measured once, at the first casting light, and the result serves the
            // others. Leaving by break rather than return lets Restore run.
            if (!measured && !MeasureClump(clump)) break;
            measured = true;
            CastFromLight(camera, clump, saved.light, world, layer, baked, flags);
        }
    }
    // Has to be reached on every path after Prepare succeeds; otherwise the lights would stay off
    // and the clump would keep its render-only flags. The result is 1 even when no light cast, and
    // lightsCast tells the difference.
    Restore();
    return 1;
}

}  // namespace

ShadowSettings& GetShadowSettings() { return Settings(); }

const ShadowRenderValues& GetShadowRenderValues() { return Values(); }

bool InitShadows() {
    ReleaseShadows();  // a second start-up replaces the first's resources
    ShadowResources& r = Resources();
    // The blur camera and the rasters it draws into share this size, which is fixed by the setting
    // at start-up.
    const int32_t half = Settings().downsample ? kSize / 2 : kSize;
    r.shadowCamera = MakeCamera(kSize);
    r.blurCamera = r.shadowCamera ? MakeCamera(half) : nullptr;
    r.shadowRaster = r.blurCamera ? MakeRaster(kSize) : nullptr;
    // Each of the three is made only after the one before, so this single test catches a failure
    // of any of them.
    if (!r.shadowRaster) {
        ReleaseShadows();
        return false;
    }
    r.shadowCamera->frameBuffer = r.shadowRaster;
    r.current = 0;
    r.result = r.shadowRaster;
    if (Settings().downsample) r.downRaster = MakeRaster(half);
    // Skipped when downsampling was asked for and its raster failed, so the test below covers both
    // rasters.
    r.blurRaster = !Settings().downsample || r.downRaster ? MakeRaster(half) : nullptr;
    if (!r.blurRaster) {
        ReleaseShadows();
        return false;
    }
    return true;
}

// Also clears up a half-finished start-up, since each helper accepts null and nulls what it
// destroys. The cameras go first, so none is left pointing at a destroyed raster.
int32_t ReleaseShadows() {
    ShadowResources& r = Resources();
    DestroyCamera(r.shadowCamera);
    DestroyCamera(r.blurCamera);
    DestroyRaster(r.shadowRaster);
    DestroyRaster(r.downRaster);
    DestroyRaster(r.blurRaster);
    r.result = nullptr;
    return 1;
}

int32_t RenderClumpShadow(RwCamera* camera, RpClump* clump, RpLight* light, int32_t flags) {
    return RenderShadow(camera, clump, light, flags, nullptr);
}

RwSurface* BakeClumpShadow(RpClump* clump, RpLight* light, std::vector<RwInstantVertex>* out, float,
                           float groundShift, float offsetFactor, RwBounds3* boxOut,
                           int32_t flags) {
    ShadowResources& r = Resources();
    r.baking = true;
    // The shared settings are overwritten, because RenderShadow and its helpers read them from the
    // scene context rather than from arguments.
    Settings().offsetFactor = offsetFactor;
    Settings().groundShift = groundShift;
    Settings().blurPasses = 3;
    Settings().downsample = 1;
    Settings().fade = 1;
    std::vector<RwInstantVertex> projected;
    RenderShadow(nullptr, clump, light, flags, &projected);
    // Fixed values, not those from before the call; a caller with its own offset or shift sets
    // them again after baking.
    Settings().offsetFactor = 2.0f;
    Settings().groundShift = 0.0f;
    r.baking = false;
    // Nothing received the shadow, so no texture is made and the caller's list stays untouched.
    if (projected.empty()) return nullptr;
    // The picture lies in a raster that the next shadow draws over, so it is copied through an
    // image into a texture of its own, which the caller receives.
    RwBitmap* image = CopyRasterToNewImage(r.result);
    RwSurface* raster = image ? CreateDxtRaster(image->width, image->height, image->depth, kDxt3,
                                                RW_SURFACE_TEXTURE)
                              : nullptr;
    // DestroyRaster also nulls the pointer, so the test below sees a failed copy just like a
    // failed creation, after the image has been freed.
    if (raster && !CopyImageToRaster(raster, image)) DestroyRaster(raster);
    if (image) RwBitmap_Destroy(image);
    if (!raster) return nullptr;
    *out = std::move(projected);
    // With several casting lights this is the box of the last one, as each light replaces it.
    if (boxOut) *boxOut = Values().projectionBox;
    return raster;
}

void DrawBakedShadow(const std::vector<RwInstantVertex>& vertices, RwSurface* raster,
                     bool setStates) {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!layer) return;
    // A caller drawing several baked shadows in a row can set these states with the first and pass
    // false for the rest.
    if (setStates) {
        const RwRenderStateValue states[] = {{RW_STATE_DEPTH_WRITE, 0},
                                             {RW_STATE_DEPTH_TEST, 1},
                                             {RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP},
                                             {RW_STATE_VERTEX_ALPHA, 1},
                                             {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                                             {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                                             {RW_STATE_SRC_BLEND, RW_BLEND_ZERO},
                                             {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_COLOUR}};
        for (const auto& [state, value] : states) layer->SetState(state, value);
    }
    // Set on every call, since each baked shadow has a texture of its own. The vertices were baked
    // in world space, so no matrix goes with them.
    layer->SetState(RW_STATE_TEXTURE_RASTER, intptr_t(raster));
    layer->AddVertices(RW_PRIM_TRIANGLE_LIST, vertices.data(), int32_t(vertices.size()),
                       kShadowVertexFlags, nullptr);
}

void PositionShadowCamera(RwCamera* camera, const RwVec3* centre) {
    RwXform* frame = camera->object.xform;
    // Stepping back half the far clip puts the centre in the middle of the depth range. The axis
    // is read from the local matrix, so the frame is expected to have no parent and to be turned
    // already.
    frame->modelling.pos =
        RwVec3_Sub(*centre, RwVec3_Scale(frame->modelling.at, 0.5f * camera->farClip));
    RwXform_MarkDirty(frame);
}
