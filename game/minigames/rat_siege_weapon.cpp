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

float YawOf(const RwVec3& at) { return std::atan2(at.x, at.z); }

void FlatSquare(ImmediateLayer3D* layer, RwTex* texture, const RwVec3& centre, float half) {
    if (!texture) return;
    const intptr_t states[][2] = {{RW_STATE_TEXTURE_RASTER, intptr_t(texture->surface)},
                                  {RW_STATE_SRC_BLEND, RW_BLEND_INV_SRC_COLOUR},
                                  {RW_STATE_DEST_BLEND, RW_BLEND_SRC_COLOUR},
                                  {RW_STATE_VERTEX_ALPHA, 1},
                                  {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_GREATER},
                                  {RW_STATE_ALPHA_REF, kAlphaRef},
                                  {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                                  {RW_STATE_CULL_MODE, RW_CULL_NONE},
                                  {RW_STATE_DEPTH_TEST, 0},
                                  {RW_STATE_DEPTH_WRITE, 0}};
    for (const auto& state : states) layer->SetState(int32_t(state[0]), state[1]);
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
        quad[k].u = dx[k] < 0.0f ? 0.0f : 1.0f;
        quad[k].v = dz[k] < 0.0f ? 0.0f : 1.0f;
    }
    const uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
    std::copy(pattern, pattern + 6, indices);
}

}  // namespace

RatWeapon::~RatWeapon() { Release(); }

bool RatWeapon::Create(Zinnet* girl, RpWorld* world) {
    participant = girl;
    ladle = LoadTool(kLadleFile);
    masher = LoadTool(kMasherFile);
    RwXform* hand = girl ? girl->GetBoneXform(kWeaponHandBone) : nullptr;
    if (!ladle || !masher || !hand) {
        Release();
        return false;
    }
    reach = kReachShare * (LowestPoint(ladle) - ladle->xform->modelling.pos.y);
    RwXform_AddChild(hand, ladle->xform);
    RwXform_AddChild(hand, masher->xform);
    for (int i = 0; i < kShockwaveTextures; ++i)
        shockwaveTextures[i] = RwTex_Read(kShockwaveNames[i], nullptr);
    reticle = RwTex_Read(kReticleName, nullptr);
    current = ladle;
    if (world) RpWorld_AddClump(world, ladle);
    return true;
}

void RatWeapon::Release() {
    for (RpClump** tool : {&ladle, &masher}) {
        if (!*tool) continue;
        if ((*tool)->xform && (*tool)->xform->parent) RwXform_Detach((*tool)->xform);
        DestroyClumpInWorld(*tool);
    }
    current = nullptr;
    for (RwTex*& texture : shockwaveTextures) {
        if (texture) RwTex_Release(texture);
        texture = nullptr;
    }
    if (reticle) RwTex_Release(reticle);
    reticle = nullptr;
}

RwVec3 RatWeapon::GirlPosition() const {
    return participant ? participant->GetWorldMatrix().pos : RwVec3{};
}

RwVec3 RatWeapon::GirlLook() const {
    return participant ? participant->GetWorldMatrix().at : RwVec3{0.0f, 0.0f, 1.0f};
}

RwVec3 RatWeapon::Head() const {
    if (!current || !current->xform) return GirlPosition();
    const RwXformMatrix& m = *RwXform_GetWorldMatrix(current->xform);
    return current == ladle ? RwVec3_Add(m.pos, RwVec3_Scale(m.up, reach))
                            : RwVec3_Sub(m.pos, RwVec3_Scale(m.right, reach));
}

bool RatWeapon::Swinging() const {
    return participant && participant->FindActiveAnim(kSwing) != nullptr;
}

void RatWeapon::Update(float dt, RatPack& rats, std::vector<float>& splats) {
    switch (action) {
        case Action::kReady:
            if (!Swinging()) floorNoisePlayed = false;
            HitTest(rats, splats);
            if (MasherInHand()) SlamTest(rats, splats);
            break;
        case Action::kTurning:
            if (Swinging()) {
                HitTest(rats, splats);
                if (MasherInHand()) SlamTest(rats, splats);
            } else {
                Turn(dt);
            }
            break;
        case Action::kSlamDone:
            if (MasherInHand() && !Swinging()) {
                Take(ladle);
                action = Action::kReady;
            }
            break;
    }
    shockwaveTimer -= dt;
    if (shockwaveTimer < 0.0f) shockwaveActive = false;
}

void RatWeapon::Turn(float dt) {
    turnProgress = std::min(turnProgress + kAimTurnRate * dt, 1.0f);
    float delta = turnTo - turnFrom;
    if (delta > kPi) delta -= 2.0f * kPi;
    if (delta < -kPi) delta += 2.0f * kPi;
    const float yaw = turnFrom + delta * std::sin(turnProgress * kPi / 2.0f);
    const RwVec3 at = GirlPosition();
    const RwVec3 lookAt{at.x + std::sin(yaw), at.y, at.z + std::cos(yaw)};
    if (participant) participant->TeleportTo(&at, &lookAt);
    if (turnProgress >= 1.0f) action = Action::kReady;
}

void RatWeapon::HitTest(RatPack& rats, std::vector<float>& splats) {
    const RwVec3 head = Head();
    if (SiegeRat* rat = rats.RatNear(head, kHitReach)) {
        rat->Hit();
        splats.push_back(RatClock());
        if (gSoundInterface) gSoundInterface->PlayOnce("Impact/ZinnetImpact3");
        return;
    }
    if (!floorNoisePlayed && std::fabs(head.y - floor) <= kNearFloor) {
        floorNoisePlayed = true;
        if (gSoundInterface) gSoundInterface->PlayOnce("kitchen/crockery_noise3");
    }
}

void RatWeapon::SlamTest(RatPack& rats, std::vector<float>& splats) {
    const RwVec3 at = GirlPosition();
    if (shockwaveActive || std::fabs(Head().y - at.y) > kNearFloor) return;
    shockwaveCentre = RwVec3_Add(at, RwVec3_Scale(GirlLook(), kWeaponAhead));
    shockwaveCentre.y = at.y;
    shockwaveTimer = kShockwaveSeconds;
    shockwaveActive = true;
    --masherUses;
    HitTest(rats, splats);
    action = Action::kSlamDone;
}

void RatWeapon::SwapTool() {
    if (masherUses <= 0) return;
    Take(current == ladle ? masher : ladle);
}

void RatWeapon::Take(RpClump* tool) {
    if (!tool || tool == current) return;
    RpWorld* world = current ? RpClump_GetWorld(current) : nullptr;
    if (world) {
        RpWorld_RemoveClump(world, current);
        RpWorld_AddClump(world, tool);
    }
    current = tool;
}

void RatWeapon::Swing() {
    if (participant) participant->PlayNamedAnimation(kSwing, 0);
    action = Action::kReady;
}

void RatWeapon::AimAt(const RwVec3& floorPoint) {
    const RwVec3 at = GirlPosition();
    RwVec3 d{floorPoint.x - at.x, 0.0f, floorPoint.z - at.z};
    if (RwVec3_Length(&d) == 0.0f) return;
    RwVec3_Normalise(&d, &d);
    RwVec3 aim = RwVec3_Add(at, RwVec3_Scale(d, kWeaponAhead));
    aim.y = floor;
    turnFrom = YawOf(GirlLook());
    turnTo = std::atan2(aim.x - at.x, aim.z - at.z);
    turnProgress = 0.0f;
    action = Action::kTurning;
}

void RatWeapon::Render() {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!layer) return;
    if (shockwaveTimer > 0.0f) {
        shockwaveSize = (kShockwaveSeconds - shockwaveTimer) * kShockwaveGrowth;
        FlatSquare(layer, shockwaveTextures[frameCounter % kShockwaveTextures], shockwaveCentre,
                   shockwaveSize);
        ++frameCounter;
    } else {
        shockwaveSize = 2.0f;
        frameCounter = 0;
    }
    const RwVec3 at = GirlPosition();
    FlatSquare(layer, reticle, RwVec3_Add(at, RwVec3_Scale(GirlLook(), kWeaponAhead)),
               kReticleHalf);
}
