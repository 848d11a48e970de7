/*
 * Steers a second camera towards a named frame of its world, renders that world into the camera's
 * rasters and shows the picture through the 2D layer. SetName chooses the target; each Update
 * looks it up again with FindTarget and places the camera's frame, with blend, offset and
 * startRotation carrying the approach from one call to the next. Render draws the world and queues
 * a border, and Draw queues the frame raster as a quad; both only record states and vertices,
 * which the layer sends when it renders. OrbitAround works on its own copy of an eye matrix and
 * does not move the camera.
 */
#include "framework/scene/helper_camera.h"

#include <cmath>
#include <iterator>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/screen_quad.h"

namespace {

constexpr float kApproachRate = 0.5f;  // an approach lasts two seconds
// Just above zero, so the update that begins an approach hardly moves the camera.
constexpr float kApproachStart = 0.000001f;
constexpr int32_t kHelperStrip = 4;
constexpr uint32_t kClearColourAndDepth = RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH;
constexpr uint32_t kDestBlendShift = 7;  // of the material style word

struct TargetSearch {
    const std::string* name;
    RpClump* clump;
    RwXform* frame;
};

// Depth first from the frame itself.
RwXform* FindNamed(RwXform* frame, const std::string& name) {
    // The frame itself is tested before its children, so with duplicate names the one nearest the
    // root of a branch wins.
    if (name == GetXformName(frame)) return frame;
    struct Child {
        const std::string* name;
        RwXform* found;
    } child{&name, nullptr};
    RwXform_ForEachChild(
        frame,
        [](RwXform* c, void* data) {
            auto* search = static_cast<Child*>(data);
            search->found = FindNamed(c, *search->name);
            // Returning null ends the walk, which keeps the first match from being overwritten by
            // a later sibling.
            return search->found ? static_cast<RwXform*>(nullptr) : c;
        },
        &child);
    return child.found;
}

// A missing atomic, geometry or material counts as not opaque, so OrbitAround does not stop at it.
bool OpaqueFirstMaterial(const RpDrawable* atomic) {
    const RpGeomData* geometry = atomic ? atomic->geometry : nullptr;
    if (!geometry || geometry->matList.count < 1) return false;
    // The shift binds before the mask: bits 7 to 10 of the word hold the destination blend. Zero
    // there means that nothing behind the surface shows through.
    return (FwMaterialStyle_Of(geometry->matList.materials[0])->word >> kDestBlendShift & 0xF) ==
           RW_BLEND_ZERO;
}

// The atomic must not be null, unlike in OpaqueFirstMaterial; OrbitAround calls this only after a
// sweep has reported a hit.
bool HasMaterials(const RpDrawable* atomic) {
    return atomic->geometry && atomic->geometry->matList.count > 0;
}

void SendStates(ImmediateLayer2D* layer, const RwRenderStateValue* states, int32_t count) {
    for (int32_t i = 0; i < count; ++i) layer->SetState(states[i].first, states[i].second);
}

}  // namespace

HelperCamera::HelperCamera(RwSurface* frameRaster, RwSurface* depthRaster) {
    camera = RwCamera_Create();
    // camera then stays null, and FindTarget, Draw and OrbitAround test for that.
    if (!camera) return;
    RwXform* frame = RwXform_Create();
    if (frame) RwAttachable_SetXform(&camera->object, frame);
    camera->frameBuffer = frameRaster;
    camera->depthBuffer = depthRaster;
}

HelperCamera::~HelperCamera() {
    if (camera) {
        // The camera leaves its world and gives up its frame before either is destroyed, so
        // neither is left pointing at freed memory. The frame pointer is fetched before the detach
        // because it is needed afterwards.
        if (RpWorld* world = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(world, camera);
        RwXform* frame = camera->object.xform;
        RwAttachable_DetachXform(&camera->object);
        if (frame) RwXform_Destroy(frame);
        // The rasters are the caller's.
        camera->frameBuffer = camera->depthBuffer = nullptr;
        RwCamera_Destroy(camera);
    }
    targetName.clear();
}

void HelperCamera::SetName(const std::string& name) {
    targetName = name;
    // The old offset and startRotation stay in use until blend reaches 1, which takes two seconds
    // from 0.
    blend = 0.0f;
}

// The out pointers are written only on success.
bool HelperCamera::FindTarget(RpClump** outClump, RwXform** outFrame) const {
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    if (!world) return false;
    TargetSearch search{&targetName, nullptr, nullptr};
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* data) {
            auto* s = static_cast<TargetSearch*>(data);
            // Overwritten for each clump, so after the walk a null frame means that no clump had
            // the name. The first clump that has it ends the walk.
            s->frame = clump->xform ? FindNamed(clump->xform, *s->name) : nullptr;
            if (!s->frame) return clump;
            s->clump = clump;
            return static_cast<RpClump*>(nullptr);
        },
        &search);
    if (!search.frame) return false;
    *outClump = search.clump;
    *outFrame = search.frame;
    return true;
}

bool HelperCamera::Update(float dt) {
    if (targetName.empty()) return true;
    RpClump* clump = nullptr;
    RwXform* target = nullptr;
    // Also fails when there is no camera or it is in no world, so the camera can be used below
    // without another test.
    if (!FindTarget(&clump, &target)) return false;
    RwXform* frame = camera->object.xform;
    const RwVec3 point =
        RwVec3_Add(RwXform_GetWorldMatrix(target)->pos, RwVec3{0.0f, kFollowHeight, 0.0f});
    const RwXformMatrix* current = RwXform_GetWorldMatrix(frame);
    const RwVec3 eyeNow = current->pos;
    blend += kApproachRate * dt;
    // Begins a new approach: the present rotation becomes the start, and blend drops back to
    // nearly 0. As blend keeps growing, this happens again every two seconds while a target is
    // followed.
    if (blend >= 1.0f) {
        blend = kApproachStart;
        RtRotQuat_FromMatrix(&startRotation, current);
        RwVec3 away = RwVec3_Sub(eyeNow, point);
        // Closer than the follow distance the previous offset is kept. This also avoids
        // normalising a vector of almost no length.
        if (RwVec3_Length(&away) > kFollowDistance) {
            RwVec3_Normalise(&away, &away);
            offset = RwVec3_Scale(away, kFollowDistance);
        }
    }
    const float s = PolySine(blend * kHalfPi);
    const RwVec3 desired = RwVec3_Add(point, offset);
    // The position starts from where the eye is now, not from a stored start, so s is a share of
    // the distance still left: at s 0.5 with 8 units to go the eye moves 4. The rotation below
    // runs from the fixed startRotation instead.
    const RwVec3 eye = RwVec3_Add(eyeNow, RwVec3_Scale(RwVec3_Sub(desired, eyeNow), s));
    RwXformMatrix look;
    BuildLookAtMatrix(&look, &eye, &point, nullptr);
    RtRotQuat_FromMatrix(&endRotation, &look);
    // The eye and the target move between updates, so the end rotation changes and the arc has to
    // be prepared anew before each Slerp.
    RtRotQuat_PrepareSlerp(&startRotation, &endRotation, &slerp);
    const RwXformMatrix placed = QuatMatrix(Slerp(slerp, startRotation, endRotation, s), eye);
    SetXformWorldMatrix(frame, &placed, RW_COMBINE_REPLACE);
    return true;
}

bool HelperCamera::Render() {
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    const RwColour32 black{0, 0, 0, 0};
    RwCamera_Clear(camera, &black, kClearColourAndDepth);
    if (RwCamera_BeginUpdate(camera)) {
        if (world) RpWorld_Render(world);
        RwCamera_EndUpdate(camera);
    }
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    if (!layer || !RwCamera_BeginUpdate(camera)) return true;
    // The source counts for nothing and the destination is multiplied by 1 - alpha. The border's
    // outer edge, at alpha 255, fades what is there to zero; its inner edge, at alpha 0, leaves it
    // alone. The white itself never shows.
    const RwRenderStateValue states[] = {{RW_STATE_TEXTURE_RASTER, 0},
                                         {RW_STATE_SRC_BLEND, RW_BLEND_ZERO},
                                         {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                                         {RW_STATE_VERTEX_ALPHA, 1},
                                         {RW_STATE_CULL_MODE, RW_CULL_NONE},
                                         {RW_STATE_DEPTH_WRITE, 0},
                                         {RW_STATE_DEPTH_TEST, 0}};
    SendStates(layer, states, int32_t(std::size(states)));
    // Round the edge and back: opaque white outside, clear inside.
    const float w = screenRect[2], h = screenRect[3], b = borderWidth;
    const float outer[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const float inner[4][2] = {{b, b}, {w - b, b}, {w - b, h - b}, {b, h - b}};
    if (RwDxIm2DVertex* strip = layer->AllocVertices(kHelperStrip, 10)) {
        const float z = RwEngine->driver.depthNear, rhw = 1.0f / camera->nearClip;
        for (int32_t i = 0; i < 10; ++i) {
            // Vertices come in pairs, outer then inner, for corners 0, 1, 2, 3 and again 0: the
            // fifth pair (i 8 and 9) closes the ring.
            const int32_t corner = (i / 2) % 4;
            const float(*at)[2] = (i % 2) ? inner : outer;
            strip[i] = {at[corner][0], at[corner][1], z, rhw, (i % 2) ? 0x00FFFFFFu : 0xFFFFFFFFu,
                        0.0f,          0.0f};
        }
    }
    RwCamera_EndUpdate(camera);
    return true;
}

void HelperCamera::Draw() {
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    if (!layer || !camera) return;
    // The raster is recorded here and used when the layer renders, so it has to outlive that call.
    const RwRenderStateValue states[] = {
        {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(camera->frameBuffer)},
        {RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST},
        {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
        {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
        {RW_STATE_VERTEX_ALPHA, 1},
        {RW_STATE_CULL_MODE, RW_CULL_NONE},
        {RW_STATE_DEPTH_WRITE, 0},
        {RW_STATE_DEPTH_TEST, 0}};
    SendStates(layer, states, int32_t(std::size(states)));
    if (RwDxIm2DVertex* quad = layer->AllocVertices(kHelperStrip, 4)) {
        ScreenQuad_Fill(quad, {screenRect[0], screenRect[1], screenRect[2], screenRect[3],
                               RwEngine->driver.depthNear, 1.0f / camera->nearClip,
                               ScreenQuad_White(255), 0.0f, 0.0f, 1.0f, 1.0f});
    }
}

// On failure outPosition is untouched, while outAngle holds the degrees turned so far.
bool HelperCamera::OrbitAround(RwXformMatrix eye, const RwVec3* axis, const RwVec3* target,
                               RpClump* targetClump, float totalAngle, float stepAngle,
                               RwVec3* outPosition, float* outAngle) const {
    *outAngle = 0.0f;
    // Written this way round, the test also turns away a NaN step.
    if (!(stepAngle > 0.0f)) return false;
    const int32_t steps = RwFloat_ToInt<int32_t>(totalAngle / stepAngle);
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    if (steps <= 0 || !world) return false;
    RwXformMatrix turn;
    MatrixRotationAxis(&turn, axis, stepAngle * kDegreesToRadians);
    // Each pass tests the view before turning, so the first try is the eye as given, at angle 0.
    // With a total of 90 and a step of 30 the views at 0, 30 and 60 are tried; the one at 90 is
    // reached but not tested.
    for (int32_t step = 0; step < steps; ++step) {
        CollisionHit hit{};
        const RwLine view{eye.pos, *target};
        // The view is free when the sweep meets nothing, or when what it meets belongs to the
        // target's own clump.
        if (!WorldSweptSphereFirstHit(world, &view, radius, &hit,
                                      COLLIDE_SKIP_SKINNED | COLLIDE_SKIP_START) ||
            (HasMaterials(hit.object) && hit.object->clump == targetClump)) {
            *outPosition = eye.pos;
            return true;
        }
        // Turning the offset from the target, not the position itself, keeps the eye at the same
        // distance.
        const RwVec3 relative = RwVec3_Sub(eye.pos, *target);
        RwVec3 turned;
        RwVec3_TransformVector(&turned, &relative, &turn);
        const RwVec3 next = RwVec3_Add(turned, *target);
        const RwLine move{eye.pos, next};
        // This sweep passes no skip flags. Only an opaque first material blocks the move; the eye
        // may pass through see-through surfaces.
        if (WorldSweptSphereFirstHit(world, &move, radius, &hit, 0) &&
            OpaqueFirstMaterial(hit.object))
            return false;
        eye.pos = next;
        *outAngle += stepAngle;
    }
    return false;
}

void ClearCameraDepthOnly(RwCamera* camera) {
    LayerManager::SetMaterialStateLock(true);
    const RwColour32 none{0, 0, 0, 0};
    RwCamera_Clear(camera, &none, RW_CLEAR_STENCIL);
    // Nothing is drawn; the pair is there so that the state is sent inside an update of this
    // camera.
    if (RwCamera_BeginUpdate(camera)) {
        SendRenderState(RW_STATE_DEPTH_WRITE, 1);
        RwCamera_EndUpdate(camera);
    }
    LayerManager::SetMaterialStateLock(false);
}
