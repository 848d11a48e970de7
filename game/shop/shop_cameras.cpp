/*
 * Builds the lists of shop and kitchen views from the cameras in the world's clumps and keeps one
 * borrowed camera as the view shown. Setup has a fixed order: Collect wraps the cameras in frames,
 * Arrange takes out the mini-games' cameras and sorts the shop's, and ReadCameraFrames then lays
 * the limits from the scene files' companion XML over the frames by name. After that Next,
 * ToggleKitchen and Follow change the current camera, while each list keeps its own index. The
 * last part draws character shadows through shared settings, which it changes for the purpose and
 * then partly resets.
 */
#include "game/shop/shop_cameras.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/shadows.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"
#include "game/shop/camera_frame.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kNearClip = Inches(1);
constexpr float kRobberyLimit = 45.0f;
// Soft, light character shadows lifted a little off the floor; the floor
// and scenery (the world's own drawables) take them, skinned figures do not.
constexpr float kShadowStrength = 0.5f;
constexpr float kShadowOffset = 2.0f;
constexpr int32_t kShadowBlurPasses = 3;
constexpr float kShadowGroundShift = 0.2f;
constexpr int32_t kCharacterShadowFlags = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;

// Null without an application; the callers here then do without rasters or take a square aspect.
VideoSubsystem* Video() { return GetApplication() ? GetApplication()->video : nullptr; }

// A video not sized yet has no aspect; a square one keeps the views finite.
float ScreenAspect() {
    VideoSubsystem* video = Video();
    const float aspect = video ? video->GetAspect() : 0.0f;
    return aspect > 0.0f ? aspect : 1.0f;
}

// The result goes straight into strstr, strcmp and strcasecmp, so a camera without an xform must
// still give a string, not null.
const char* CameraName(const RwCamera* camera) {
    return camera->object.xform ? GetXformName(camera->object.xform) : "";
}

// Handed through the void pointer of the clump and camera callbacks; the lists are borrowed and
// must outlast the walk.
struct Collected {
    ShopCameras::Frames* shop;
    ShopCameras::Frames* kitchen;
    float farClip;
};

// Gives the camera the screen's rasters and clip planes and files it under one of the two lists.
// The match on "Kitch" is case-sensitive, unlike the later lookups by name, so "kitch" would land
// among the shop's views.
RwCamera* Register(RwCamera* camera, void* data) {
    const Collected& into = *static_cast<Collected*>(data);
    if (VideoSubsystem* video = Video()) {
        camera->frameBuffer = video->GetFrameRaster();
        camera->depthBuffer = video->GetDepthRaster();
    }
    // Without memory for a frame the camera is left out of both lists and keeps its own clip
    // planes.
    std::unique_ptr<CameraFrame> frame(new (std::nothrow) CameraFrame);
    if (!frame) return camera;
    const float aspect = ScreenAspect();
    // The window's x is the tangent of half the angle, so 0.5 gives 2 * 26.57 = 53.1 degrees. On a
    // wide screen the angle is multiplied by the aspect (4:3 makes it 70.8) because SetCameraFov
    // divides by it again for the vertical side: what was read as x comes back as y.
    frame->fov = 2.0f * std::atan(camera->viewWindow.x) * kRadiansToDegrees;
    if (aspect > 1.0f) frame->fov *= aspect;
    // With both limits equal to the angle there is no zoom range until the companion file gives
    // one.
    frame->minFov = frame->maxFov = frame->fov;
    frame->camera = camera;
    RwCamera_SetFarClip(camera, into.farClip);
    RwCamera_SetNearClip(camera, kNearClip);
    (std::strstr(CameraName(camera), "Kitch") ? into.kitchen : into.shop)
        ->push_back(std::move(frame));
    return camera;
}

RpClump* RegisterClumpCameras(RpClump* clump, void* data) {
    RpClump_ForAllCameras(clump, Register, data);
    return clump;
}

// Takes the camera of that name (any case) out of the list, null when none.
std::unique_ptr<CameraFrame> TakeOutCamera(ShopCameras::Frames* frames, const char* name) {
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        if (strcasecmp(CameraName((*it)->camera), name) != 0) continue;
        // The frame is moved out before its slot is erased, and the loop is left at once because
        // erasing invalidates the iterator.
        std::unique_ptr<CameraFrame> frame = std::move(*it);
        frames->erase(it);
        return frame;
    }
    return nullptr;
}

// Text that is no finite number leaves the value as it was.
void ReadFloat(const XmlNode* element, const char* attribute, float* value) {
    ReadXmlNumber(element->GetAttribute(attribute), value);
}

}  // namespace

// --- ShopCameras: the views, the one shown and the follow camera.

ShopCameras::ShopCameras() = default;

ShopCameras::~ShopCameras() = default;

void ShopCameras::Collect(RpWorld* source, const RwBounds3& shopBox) {
    // No two points in the box are further apart than its diagonal, so a camera inside it clips
    // none of the box at the far plane. A box of 300 by 400 by 1200 gives 1300.
    const RwVec3 diagonal = RwVec3_Sub(shopBox.maximum, shopBox.minimum);
    Collected into{&shopViews_, &kitchenViews_, RwVec3_Length(&diagonal)};
    RpWorld_ForAllClumps(source, RegisterClumpCameras, &into);
}

// The mini-games' cameras must go first, or one of them could sort to the front and be shown, or
// be reached through Next. When no shop view is left, current_ keeps its earlier value.
bool ShopCameras::Arrange() {
    TakeMiniGameCameras();
    // The order the scene file's names give, equal names as they came.
    std::stable_sort(shopViews_.begin(), shopViews_.end(), [](const auto& a, const auto& b) {
        // _SortCameras has the signature of a qsort comparison and expects pointers to frame
        // pointers, hence the two locals whose addresses are passed.
        const CameraFrame* left = a.get();
        const CameraFrame* right = b.get();
        return ShopScene::_SortCameras(&left, &right) < 0;
    });
    currentShopView_ = 0;
    currentKitchenView_ = 0;
    if (shopViews_.empty()) return false;
    current_ = shopViews_.front()->camera;
    return true;
}

void ShopCameras::TakeMiniGameCameras() {
    // Only the pose is kept: the frame is destroyed at the end of this block. Without such a
    // camera the matrix keeps its earlier value.
    if (std::unique_ptr<CameraFrame> rat = TakeOutCamera(&shopViews_, "ratCam")) {
        if (rat->camera->object.xform)
            ratCamMatrix_ = *RwXform_GetWorldMatrix(rat->camera->object.xform);
    }
    if (std::unique_ptr<CameraFrame> robbery = TakeOutCamera(&shopViews_, "robCam")) {
        // The whole frame is kept, with fixed limits. ReadCameraFrames runs later and sees only
        // the lists, so a "robCam" entry in the file cannot change them.
        robberyCamera_ = std::move(robbery);
        robberyCamera_->left = robberyCamera_->right = kRobberyLimit;
        robberyCamera_->up = robberyCamera_->down = 0.0f;
        robberyCamera_->minFov = robberyCamera_->maxFov = 0.0f;
    }
}

// The kitchen flag, the follow camera and the rat camera's matrix are left alone; ShowShop and
// DropFollowCamera deal with the first two.
void ShopCameras::Clear() {
    robberyCamera_.reset();
    current_ = nullptr;
    shopViews_.clear();
    kitchenViews_.clear();
    currentShopView_ = 0;
    currentKitchenView_ = 0;
}

CameraFrame* ShopCameras::CurrentFrame() const {
    const Frames& frames = Active();
    const int32_t current = ActiveIndex();
    if (current < 0 || current >= static_cast<int32_t>(frames.size())) return nullptr;
    return frames[size_t(current)].get();
}

CameraFrame* ShopCameras::PeekNext() const {
    const Frames& frames = Active();
    if (frames.empty()) return nullptr;
    // Wraps at the end of the list: with three views, index 2 is followed by (2 + 1) % 3 = 0.
    return frames[size_t((ActiveIndex() + 1) % static_cast<int32_t>(frames.size()))].get();
}

// Following ends even when the active list is empty, but the camera shown then stays. In the
// kitchen the index moves on at each call, whatever camera is current.
void ShopCameras::Next() {
    following_ = false;
    const Frames& frames = Active();
    if (frames.empty()) return;
    int32_t& current = ActiveIndex();
    const int32_t count = static_cast<int32_t>(frames.size());
    // Another camera (the follow camera) gives way to the current shop view
    // without advancing.
    if (!kitchenView_ && current_ != frames[size_t(current)]->camera) {
        current_ = frames[size_t(current)]->camera;
        return;
    }
    current = (current + 1) % count;
    current_ = frames[size_t(current)]->camera;
}

// Each list has its own index, so switching back returns to the view that was left. If the list
// switched to has no current frame, the old camera stays shown.
void ShopCameras::ToggleKitchen() {
    if (kitchenViews_.empty()) return;
    kitchenView_ = !kitchenView_;
    if (const CameraFrame* frame = CurrentFrame()) current_ = frame->camera;
}

void ShopCameras::MakeFollowCamera(RpWorld* world) {
    VideoSubsystem* video = Video();
    follow_.reset(new (std::nothrow) HelperCamera(video ? video->GetFrameRaster() : nullptr,
                                                  video ? video->GetDepthRaster() : nullptr));
    // The follow camera joins the world here because it belongs to none of the clumps that Collect
    // walks.
    if (follow_ && follow_->camera) RpWorld_AddCamera(world, follow_->camera);
    following_ = false;
}

void ShopCameras::DropFollowCamera() {
    follow_.reset();
    following_ = false;
}

// The camera is reached through the helper, so it has to leave its world before the helper is
// deleted.
void ShopCameras::FollowRelease::operator()(HelperCamera* follow) const {
    if (RpWorld* in = RwCamera_GetWorld(follow->camera)) RpWorld_RemoveCamera(in, follow->camera);
    delete follow;
}

// Shows the follow camera from where the current view stands. The actor itself is not stored: the
// helper only gets its roster number, as text, for a name.
bool ShopCameras::Follow(Actor* actor) {
    if (!actor || !follow_ || !follow_->camera) return false;
    follow_->SetName(std::to_string(actor->GetRosterNumber()));
    follow_->blend = 1.0f;
    following_ = true;
    RwCamera* follow = follow_->camera;
    // Clip planes, window and pose are copied only from another camera. When the follow camera is
    // already shown, a change of actor starts from where it is now.
    if (current_ && current_ != follow) {
        RwCamera_SetNearClip(follow, current_->nearClip);
        RwCamera_SetFarClip(follow, current_->farClip);
        RwCamera_SetViewWindow(follow, &current_->viewWindow);
        if (current_->object.xform && follow->object.xform)
            RwXform_Transform(follow->object.xform, RwXform_GetWorldMatrix(current_->object.xform),
                              RW_COMBINE_REPLACE);
    }
    current_ = follow;
    return true;
}

// --- The scene's camera functions.

bool ShopScene::SetUpCameras() {
    cameras_.Collect(World(), World()->box);
    if (!cameras_.Arrange()) return false;
    // Read after Arrange, so that the entries match against the final lists. The kitchen's limits
    // come from its own file, although its cameras were collected from the same world as the
    // shop's.
    ReadCameraFrames(cameras_.EditShopViews(), Assets().SceneFile());
    if (Assets().KitchenFile())
        ReadCameraFrames(cameras_.EditKitchenViews(), Assets().KitchenFile());
    return true;
}

// Plain byte order: capitals come before small letters, and "Cam10" before "Cam2", so numbered
// names need leading zeros to sort by number.
int ShopScene::_SortCameras(const void* a, const void* b) {
    const CameraFrame* left = *static_cast<CameraFrame* const*>(a);
    const CameraFrame* right = *static_cast<CameraFrame* const*>(b);
    return std::strcmp(CameraName(left->camera), CameraName(right->camera));
}

// Walks the tree with a stack instead of recursion. A missing file or root counts as success and
// leaves the frames as Register made them.
bool ShopScene::ReadCameraFrames(ShopCameras::Frames* frames, RWSfile* file) {
    XmlNode* root = file ? file->companion.GetRoot() : nullptr;
    if (!root) return true;
    std::vector<XmlNode*> pending(1, root);
    while (!pending.empty()) {
        XmlNode* node = pending.back();
        pending.pop_back();
        // Pushed last to first, so nodes are popped in document order; when two entries name the
        // same camera, the later one's values win.
        for (auto child = node->GetChildren().rbegin(); child != node->GetChildren().rend();
             ++child)
            pending.push_back(*child);
        if (node == root || node->GetName() != "frame") continue;
        const std::string& name = node->GetAttribute("name");
        if (name.empty()) continue;
        for (const std::unique_ptr<CameraFrame>& frame : *frames) {
            if (strcasecmp(CameraName(frame->camera), name.c_str()) != 0) continue;
            ReadFloat(node, "left", &frame->left);
            ReadFloat(node, "right", &frame->right);
            ReadFloat(node, "up", &frame->up);
            ReadFloat(node, "down", &frame->down);
            ReadFloat(node, "maxfov", &frame->maxFov);
            ReadFloat(node, "minfov", &frame->minFov);
            // No entry sets the angle itself; this applies the one Register worked out to the
            // window. Only the first view of that name is changed.
            SetCameraFov(frame->camera, frame->fov);
            break;
        }
    }
    return true;
}

void ShopScene::SetCameraFov(RwCamera* camera, float fovDegrees) {
    const float half = fovDegrees * 0.5f * kDegreesToRadians;
    const float aspect = ScreenAspect();
    const RwVec2 window = aspect > 1.0f ? RwVec2{std::tan(half), std::tan(half / aspect)}
                                        : RwVec2{std::tan(aspect * half), std::tan(half)};
    RwCamera_SetViewWindow(camera, &window);
}

CameraFrame* ShopScene::GetCurrentCameraFrame() { return cameras_.CurrentFrame(); }

CameraFrame* ShopScene::PeekNextCameraFrame() { return cameras_.PeekNext(); }

void ShopScene::NextCamera() { cameras_.Next(); }

void ShopScene::ToggleKitchenCamera() { cameras_.ToggleKitchen(); }

void ShopScene::FollowActor(Actor* actor) { cameras_.Follow(actor); }

namespace {

template <class Character>
void RenderShadowsIn(RwCamera* camera, const std::vector<Character*>& characters) {
    // Characters in another world than the camera's are passed over, so the shop's figures cast
    // nothing in a kitchen view that has its own world.
    const RpWorld* shown = RwCamera_GetWorld(camera);
    for (Character* character : characters) {
        if (!character->clump || RpClump_GetWorld(character->clump) != shown) continue;
        RenderClumpShadow(camera, character->clump, nullptr, kCharacterShadowFlags);
    }
}

}  // namespace

void ShopScene::UseCharacterShadowSettings() {
    GetShadowSettings() =
        ShadowSettings{kShadowStrength, kShadowOffset, kShadowBlurPasses, 1, 1, kShadowGroundShift};
}

void ShopScene::RenderCharacterShadows(RwCamera* camera) {
    if (!camera) return;
    UseCharacterShadowSettings();
    // A reference to the shared settings, not a copy: the resets at the end reach whatever draws
    // shadows next. They restore the defaults, not the values from before the call, and leave the
    // blur passes as set here.
    ShadowSettings& settings = GetShadowSettings();
    RenderShadowsIn(camera, Customers().All());
    RenderShadowsIn(camera, Staff().General());
    RenderShadowsIn(camera, Staff().Girls());
    const ShadowSettings defaults;
    settings.strength = defaults.strength;
    settings.offsetFactor = defaults.offsetFactor;
    settings.groundShift = defaults.groundShift;
}
