/*
 * Swings a ladle or a masher at the rats and works out what the weapon's head strikes. Both tools
 * hang on one hand bone, but at most the one in current_ is in the world, and Take swaps them.
 * AimAt starts a turn that Update carries out over several frames, and Update also tests the head
 * against rats and, for the masher, against the floor. A slam starts a timer that Update runs down
 * and Render reads for the size of the shockwave.
 */
#include "game/minigames/rat_siege_weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "game/minigames/rat_siege_rats.h"
#include "game/shop/franchise_girl.h"

namespace {

constexpr const char* kLadleFile = "MiniGames/Models/obj_mini_ladel.rws";
constexpr const char* kMasherFile = "MiniGames/Models/obj_mini_meatmasher.rws";
constexpr const char* kShockwaveNames[RatWeapon::kShockwaveTextures] = {
    "MiniGames/Textures/tex_mini_shockwave1", "MiniGames/Textures/tex_mini_shockwave2",
    "MiniGames/Textures/tex_mini_shockwave3"};
constexpr const char* kReticleName = "MiniGames/Textures/tex_mini_targetReticle2";
constexpr const char* kSwing = "rathit";
constexpr int32_t kWeaponHandBone = 11;
constexpr float kReachShare = 0.6f;
constexpr float kHitReach = 3.0f;
constexpr float kNearFloor = Inches(1);
constexpr float kWeaponAhead = Inches(6.5);
constexpr float kAimTurnRate = 5.0f;
constexpr float kShockwaveGrowth = Inches(20);
constexpr float kReticleHalf = 2.0f;
constexpr int32_t kVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;
constexpr int32_t kAlphaRef = 128;

// The first clump of the file, cloned; null when missing.
RpClump* LoadTool(const char* file) {
    // The clump is copied before the file is released, and the copy belongs to the caller.
    RWSfile* scene = RWSfile::Load(file, 0);
    RpClump* clump =
        scene && !scene->clumps.empty() ? CloneClumpDeep(scene->clumps.front()) : nullptr;
    if (scene) scene->Release();
    return clump;
}

// The lowest up-coordinate of the box of a clump still at its own place.
float LowestPoint(RpClump* clump) {
    RwBounds3 box{};
    return GetClumpWorldBox(clump, &box) ? box.minimum.y : 0.0f;
}

// Yaw 0 looks along +z and a quarter turn along +x. Turn goes back from yaw to direction the same
// way, with sine for x and cosine for z.
float YawOf(const RwVec3& at) { return std::atan2(at.x, at.z); }

void FlatSquare(ImmediateLayer3D* layer, RwTex* texture, const RwVec3& centre, float half) {
    if (!texture) return;
    // With these blend factors a white texel leaves the floor as it is and a black one paints it
    // black. Depth testing is off, so the square isn't hidden by the floor it lies on.
    const RwRenderStateValue states[] = {{RW_STATE_TEXTURE_RASTER, intptr_t(texture->surface)},
                                         {RW_STATE_SRC_BLEND, RW_BLEND_INV_SRC_COLOUR},
                                         {RW_STATE_DEST_BLEND, RW_BLEND_SRC_COLOUR},
                                         {RW_STATE_VERTEX_ALPHA, 1},
                                         {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_GREATER},
                                         {RW_STATE_ALPHA_REF, kAlphaRef},
                                         {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                                         {RW_STATE_CULL_MODE, RW_CULL_NONE},
                                         {RW_STATE_DEPTH_TEST, 0},
                                         {RW_STATE_DEPTH_WRITE, 0}};
    for (const auto& [state, value] : states) layer->SetState(state, value);
    uint16_t* indices = nullptr;
    RwInstantVertex* quad =
        layer->AllocIndexedVertices(RW_PRIM_TRIANGLE_LIST, 4, 6, &indices, kVertexFlags, nullptr);
    if (!quad) return;
    const float dx[4] = {-half, half, half, -half};
    const float dz[4] = {-half, -half, half, half};
    for (int k = 0; k < 4; ++k) {
        quad[k].position = {centre.x + dx[k], centre.y, centre.z + dz[k]};
        quad[k].normal = {0.0f, 1.0f, 0.0f};
        quad[k].colour = 0xFFFFFFFFu;
        // The sign of the offset picks the texture edge, so the whole texture spans the square at
        // any size.
        quad[k].u = dx[k] < 0.0f ? 0.0f : 1.0f;
        quad[k].v = dz[k] < 0.0f ? 0.0f : 1.0f;
    }
    const uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
    std::copy(pattern, pattern + 6, indices);
}

}  // namespace

RatWeapon::~RatWeapon() { Release(); }

bool RatWeapon::Create(Zinnet* girl, RpWorld* world) {
    participant_ = girl;
    ladle_ = LoadTool(kLadleFile);
    masher_ = LoadTool(kMasherFile);
    RwXform* hand = girl ? girl->GetBoneXform(kWeaponHandBone) : nullptr;
    // The weapon is all or nothing: one missing part releases whatever did load. Release checks
    // each pointer by itself, so it copes with a half-filled object.
    if (!ladle_ || !masher_ || !hand) {
        Release();
        return false;
    }
    // Measured before the ladle is hung on the hand, because the box is in world space and would
    // then include the hand's place. With the lowest point 10 below the origin, the reach is 0.6 *
    // -10 = -6.
    reach_ = kReachShare * (LowestPoint(ladle_) - ladle_->xform->modelling.pos.y);
    RwXform_AddChild(hand, ladle_->xform);
    RwXform_AddChild(hand, masher_->xform);
    for (int i = 0; i < kShockwaveTextures; ++i)
        shockwaveTextures_[i] = RwTex_Read(kShockwaveNames[i], nullptr);
    reticle_ = RwTex_Read(kReticleName, nullptr);
    current_ = ladle_;
    if (world) RpWorld_AddClump(world, ladle_);
    return true;
}

void RatWeapon::Release() {
    for (RpClump** tool : {&ladle_, &masher_}) {
        if (!*tool) continue;
        // The transform leaves the hand first, or the bone would keep a link to a destroyed child.
        if ((*tool)->xform && (*tool)->xform->parent) RwXform_Detach((*tool)->xform);
        DestroyClumpInWorld(*tool);
    }
    current_ = nullptr;
    for (RwTex*& texture : shockwaveTextures_) {
        if (texture) RwTex_Release(texture);
        texture = nullptr;
    }
    if (reticle_) RwTex_Release(reticle_);
    reticle_ = nullptr;
}

RwVec3 RatWeapon::GirlPosition() const {
    return participant_ ? participant_->GetWorldMatrix().pos : RwVec3{};
}

RwVec3 RatWeapon::GirlLook() const {
    return participant_ ? participant_->GetWorldMatrix().at : RwVec3{0.0f, 0.0f, 1.0f};
}

RwVec3 RatWeapon::Head() const {
    if (!current_ || !current_->xform) return GirlPosition();
    const RwXformMatrix& m = *RwXform_GetWorldMatrix(current_->xform);
    // The ladle's head lies along its up axis and the masher's along its right axis, with the
    // opposite sign. A reach of -6 thus means 6 down for the ladle and 6 to the right for the
    // masher.
    return current_ == ladle_ ? RwVec3_Add(m.pos, RwVec3_Scale(m.up, reach_))
                              : RwVec3_Sub(m.pos, RwVec3_Scale(m.right, reach_));
}

bool RatWeapon::Swinging() const {
    return participant_ && participant_->FindActiveAnim(kSwing) != nullptr;
}

void RatWeapon::Update(float dt, RatPack& rats, std::vector<float>& splats) {
    switch (action_) {
        case Action::kReady:
            // The floor noise is armed again only between swings, so one swing makes it once at
            // most.
            if (!Swinging()) floorNoisePlayed_ = false;
            HitTest(rats, splats);
            if (MasherInHand()) SlamTest(rats, splats);
            break;
        case Action::kTurning:
            // A turn waits for a running swing to end, because Turn repositions her and would drag
            // the moving head along. Hits still count meanwhile.
            if (Swinging()) {
                HitTest(rats, splats);
                if (MasherInHand()) SlamTest(rats, splats);
            } else {
                Turn(dt);
            }
            break;
        case Action::kSlamDone:
            // The masher stays in hand until its swing has played out, then the ladle returns.
            // Nothing is tested in this state, so a head still resting on the floor doesn't slam
            // again.
            if (MasherInHand() && !Swinging()) {
                Take(ladle_);
                action_ = Action::kReady;
            }
            break;
    }
    shockwaveTimer_ -= dt;
    if (shockwaveTimer_ < 0.0f) shockwaveActive_ = false;
}

void RatWeapon::Turn(float dt) {
    // At 5 per second a whole turn takes 0.2 seconds, whatever its angle.
    turnProgress_ = std::min(turnProgress_ + kAimTurnRate * dt, 1.0f);
    float delta = turnTo_ - turnFrom_;
    // Takes the short way round: from 3.0 to -3.0 the difference of -6.0 becomes about 0.28. Both
    // angles come from atan2, so one correction is enough.
    if (delta > kPi) delta -= 2.0f * kPi;
    if (delta < -kPi) delta += 2.0f * kPi;
    // The sine makes the turn start fast and settle gently: halfway through its time it has
    // covered about 71 percent of the angle.
    const float yaw = turnFrom_ + delta * std::sin(turnProgress_ * kPi / 2.0f);
    const RwVec3 at = GirlPosition();
    const RwVec3 lookAt{at.x + std::sin(yaw), at.y, at.z + std::cos(yaw)};
    if (participant_) participant_->TeleportTo(&at, &lookAt);
    if (turnProgress_ >= 1.0f) action_ = Action::kReady;
}

void RatWeapon::HitTest(RatPack& rats, std::vector<float>& splats) {
    const RwVec3 head = Head();
    if (SiegeRat* rat = rats.RatNear(head, kHitReach)) {
        rat->Hit();
        splats.push_back(RatClock());
        if (gSoundInterface) gSoundInterface->PlayOnce("Impact/ZinnetImpact3");
        // A struck rat ends the test, so the clatter of the floor isn't played on top of the
        // impact.
        return;
    }
    if (!floorNoisePlayed_ && std::fabs(head.y - floor_) <= kNearFloor) {
        floorNoisePlayed_ = true;
        if (gSoundInterface) gSoundInterface->PlayOnce("kitchen/crockery_noise3");
    }
}

void RatWeapon::SlamTest(RatPack& rats, std::vector<float>& splats) {
    const RwVec3 at = GirlPosition();
    // A running shockwave blocks the next slam, and the head must be within an inch of the height
    // of her own position.
    if (shockwaveActive_ || std::fabs(Head().y - at.y) > kNearFloor) return;
    shockwaveCentre_ = RwVec3_Add(at, RwVec3_Scale(GirlLook(), kWeaponAhead));
    shockwaveCentre_.y = at.y;
    shockwaveTimer_ = kShockwaveSeconds;
    shockwaveActive_ = true;
    // A use is spent by the slam, not by taking the masher in hand, so a swing that never reaches
    // the floor costs nothing.
    --masherUses_;
    HitTest(rats, splats);
    action_ = Action::kSlamDone;
}

void RatWeapon::SwapTool() {
    // With no uses left the button does nothing in either direction. The ladle's return after the
    // last slam comes from Update, which calls Take directly.
    if (masherUses_ <= 0) return;
    Take(current_ == ladle_ ? masher_ : ladle_);
}

void RatWeapon::Take(RpClump* tool) {
    if (!tool || tool == current_) return;
    // The new tool joins whatever world the old one was in. If that was none, only the pointer
    // changes.
    RpWorld* world = current_ ? RpClump_GetWorld(current_) : nullptr;
    if (world) {
        RpWorld_RemoveClump(world, current_);
        RpWorld_AddClump(world, tool);
    }
    current_ = tool;
}

void RatWeapon::Swing() {
    if (participant_) participant_->PlayNamedAnimation(kSwing, 0);
    // This also breaks off a turn under way; she keeps the angle it had reached.
    action_ = Action::kReady;
}

void RatWeapon::AimAt(const RwVec3& floorPoint) {
    const RwVec3 at = GirlPosition();
    RwVec3 d{floorPoint.x - at.x, 0.0f, floorPoint.z - at.z};
    // A point straight above or below her gives no direction to turn to.
    if (RwVec3_Length(&d) == 0.0f) return;
    RwVec3_Normalise(&d, &d);
    RwVec3 aim = RwVec3_Add(at, RwVec3_Scale(d, kWeaponAhead));
    aim.y = floor_;
    // The turn starts from where she looks now, so a new aim in the middle of a turn goes on
    // without a jump.
    turnFrom_ = YawOf(GirlLook());
    turnTo_ = std::atan2(aim.x - at.x, aim.z - at.z);
    turnProgress_ = 0.0f;
    action_ = Action::kTurning;
}

void RatWeapon::Render() {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!layer) return;
    if (shockwaveTimer_ > 0.0f) {
        // Half the side of the square, growing from 0: with 0.25 seconds left it is Inches(5), and
        // at the end Inches(10).
        shockwaveSize_ = (kShockwaveSeconds - shockwaveTimer_) * kShockwaveGrowth;
        // The three textures take turns, one for each drawn frame, and start again from the first
        // after the wave.
        FlatSquare(layer, shockwaveTextures_[frameCounter_ % kShockwaveTextures], shockwaveCentre_,
                   shockwaveSize_);
        ++frameCounter_;
    } else {
        shockwaveSize_ = 2.0f;
        frameCounter_ = 0;
    }
    const RwVec3 at = GirlPosition();
    // The reticle marks the spot where a slam would centre its shockwave.
    FlatSquare(layer, reticle_, RwVec3_Add(at, RwVec3_Scale(GirlLook(), kWeaponAhead)),
               kReticleHalf);
}
