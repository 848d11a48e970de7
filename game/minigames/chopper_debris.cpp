/*
 * Turns the named drawables of a broken model into pieces that fly, tumble, smoke and fade.
 * BreakIntoDebris fills the map and flings each piece through InitDebrisPiece; UpdateDebrisPiece
 * then moves and fades one piece per call. The smoke runs apart from that motion: a piece whose
 * age has run out still has its emitter updated for as long as it is enabled.
 */
#include "game/minigames/chopper_debris.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/blended_look.h"

namespace {

constexpr char kSmokeTexture[] = "Shops/Textures/tx8_misc_smoke1";
constexpr float kTumbleDegreesPerSecond = 1440.0f;
constexpr float kAgePerSecond = 0.5f;  // two seconds of life
constexpr float kFallRate = 2.0f;

// A draw of 0..1 with a drawn sign.
float RandomSigned() {
    const float sign = (MiniGames_Random() & 1u) ? -1.0f : 1.0f;
    return sign * MiniGames_RandomUnit();
}

// Sideways either way, never downward.
RwVec3 RandomUpperDirection() {
    RwVec3 raw{};
    raw.x = RandomSigned();
    raw.y = MiniGames_RandomUnit();
    raw.z = RandomSigned();
    RwVec3 unit{};
    RwVec3_Normalise(&unit, &raw);
    return unit;
}

// Pieces broken off in the same frame get the same seed; without an application it is 0.
int32_t FrameSeed() {
    const MainFramework* app = GetApplication();
    return app ? app->frameNumber : 0;
}

void StartSmoke(ParticleEmitter& smoke, RwXform* frame, RpWorld* world) {
    if (!smoke.Create()) return;
    const RwColourF start{1.0f, 1.0f, 1.0f, 80.0f / 255.0f};
    const RwColourF end{1.0f, 1.0f, 1.0f, 0.0f};
    smoke.SetStartColour(&start, nullptr);
    smoke.SetEndColour(&end, nullptr);
    smoke.SetStartSize(1.0f, 1.0f, 0.0f, 0.0f);
    smoke.SetEndSize(1.0f, 1.0f, 0.0f, 0.0f);
    smoke.SetSeed(FrameSeed());
    smoke.SetEmission(6, 1.0f / 120.0f, ParticleEmitter::kCapacity, 0, 0.025f);
    smoke.SetEmitterSize(0.2f, 0.2f, 0.2f);
    smoke.SetAngleParam(1.5f);
    smoke.SetLife(2.0f, 0.5f);
    smoke.AttachToXform(frame);
    smoke.SetTexture(kSmokeTexture, nullptr, nullptr);
    smoke.SetBlend(RW_BLEND_SRC_ALPHA, RW_BLEND_ONE);
    const RwVec3 along{0.0f, 0.0f, 1.0f};
    smoke.SetDirection(&along, 0.0f, nullptr, 0.0f);
    smoke.SetEmitterOffset({0.0f, 1.0f, 0.0f});
    smoke.SetEnabled(true);
    if (world) RpWorld_AddDrawable(world, smoke.GetAtomic());
}

}  // namespace

void BreakIntoDebris(RpClump* clump, const char* skipName, RpWorld* world, DebrisPieces* out) {
    if (!clump || !out) return;
    for (RpDrawable* drawable : CollectClumpAtomics(clump)) {
        RwXform* frame = drawable->object.xform;
        // A drawable without a frame gets the empty name and is skipped along with the unnamed
        // ones.
        const char* name = frame ? GetXformName(frame) : "";
        if (!*name || (skipName && std::strcmp(name, skipName) == 0)) continue;
        // When the name is taken, try_emplace leaves the entry alone and the new piece dies with
        // its temporary, before any smoke is started for it.
        auto [at, added] = out->try_emplace(name, std::make_unique<DebrisPiece>(drawable));
        if (!added) continue;
        ChopperGame::InitDebrisPiece(*at->second, 2.0f, world);
    }
}

void ChopperGame::InitDebrisPiece(DebrisPiece& piece, float a, RpWorld* world) {
    piece.age_ = 0.0f;
    // A draw of 0 to 3 on top of six times a: with a = 2 the factor is 12, 13, 14 or 15.
    piece.speedFactor_ = float(MiniGames_Random() & 3u) + a * 6.0f;
    piece.tumbleAxis_ = RandomUpperDirection();
    const RwVec3 direction = RandomUpperDirection();
    piece.speed_[0] = direction.x;
    piece.speed_[1] = direction.y;
    piece.speed_[2] = direction.z;
    if (piece.drawable_ && piece.drawable_->object.xform)
        StartSmoke(piece.smoke_, piece.drawable_->object.xform, world);
}

bool ChopperGame::UpdateDebrisPiece(DebrisPiece& piece, float dt) {
    // Age grows by half of dt, so steps of 0.5 take it through 0.25, 0.5, 0.75 and 1. The test is
    // for more than 1, so a frame at exactly 1 still runs, fully faded.
    if (piece.age_ > 1.0f) return false;
    // The pull grows with age: the first frame takes nothing off, while age 0.5 with dt 0.1 takes
    // off 0.5 * 0.1 * 2 = 0.1. The clamp limits the fall to -1.
    piece.speed_[1] = std::clamp(piece.speed_[1] - piece.age_ * dt * kFallRate, -1.0f, 1.0f);
    RwXform* frame = piece.drawable_ ? piece.drawable_->object.xform : nullptr;
    if (frame) {
        // PRE turns the piece about its own origin. The shift below is combined with POST, so the
        // spin does not bend the flight path.
        RwXform_Rotate(frame, &piece.tumbleAxis_, dt * kTumbleDegreesPerSecond, RW_COMBINE_PRE);
        const float scale = dt * piece.speedFactor_;
        const RwVec3 move{piece.speed_[0] * scale, piece.speed_[1] * scale,
                          piece.speed_[2] * scale};
        RwXformMatrix shift{};
        MatrixTranslation(&shift, &move);
        SetXformWorldMatrix(frame, &shift, RW_COMBINE_POST);
    }
    const float left = std::clamp(1.0f - piece.age_, 0.0f, 1.0f);
    // Fades linearly with age: 0 gives 255, 0.5 gives 127 and 1 gives 0.
    SetDrawableBlendedLook(piece.drawable_, static_cast<uint8_t>(left * 255.0f), false);
    piece.age_ += dt * kAgePerSecond;
    return true;
}

void UpdateDebrisSmoke(DebrisPieces& pieces, float dt) {
    for (auto& [name, piece] : pieces)
        if (piece->Smoke().IsEnabled()) piece->Smoke().Update(dt);
}

void HideDebrisSmoke(DebrisPieces& pieces) {
    for (auto& [name, piece] : pieces) piece->Smoke().SetEnabled(false);
}

void ReleaseDebris(DebrisPieces* pieces) {
    if (!pieces) return;
    for (auto& [name, piece] : *pieces) {
        // The emitter may have no atomic, and the atomic no world when StartSmoke was given none.
        // Removal comes before Destroy so that the world does not keep a destroyed drawable.
        if (RpDrawable* atomic = piece->Smoke().GetAtomic())
            if (RpWorld* in = RpDrawable_GetWorld(atomic)) RpWorld_RemoveDrawable(in, atomic);
        piece->Smoke().Destroy();
    }
    pieces->clear();
}
