// The shop's mess: dirt and vomit projected onto the floor, thrown trash
// falling and settling, their fading, the paid clean-up of the UFO's scorch
// marks and clearing everything.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/shadows.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr float kSizeStep = 0.00007751583f;  // a 16-bit number onto 5.08
constexpr float kCellSize = 2.54f;
constexpr float kAheadSize = 5.08f;
constexpr float kFloorDepth = 4.0f;
constexpr float kSurfaceOffset = 0.0254f;
constexpr int32_t kTurnSpread = 45;  // whole degrees from -22 to 22
constexpr int32_t kDirtKinds = 7;    // 2..8
constexpr int32_t kFirstDirtKind = 2;
// The floor and scenery: the world clump's own non-skinned drawables.
constexpr int32_t kFloorQuery = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;
constexpr RwVec3 kDown{0.0f, -1.0f, 0.0f};
constexpr RwVec3 kMessUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kTumbleAxis{1.0f, 0.0f, 0.0f};
constexpr float kGravity = 248.92f;
constexpr float kOutsideFloor = -1000.0f;
constexpr float kFirstSettle = 0.000001f;
constexpr float kRestHeight = 0.1f;
constexpr float kMessShadowStrength = 0.5f;
constexpr int32_t kMessShadowFlags = 2;
constexpr int32_t kWorkerUpkeep = 2;
constexpr int32_t kCleanUpCost = 5000;
constexpr int32_t kCleanUpOffer = 6145;
constexpr int32_t kCleanUpTooPoor = 6144;
constexpr int32_t kCleanShopTickButton = 1;
constexpr int32_t kTickAndCross = 2;
constexpr int32_t kScorchMark = 0;
constexpr const char* kSpills[] = {"trash_vomit", "trash_drinkspill", "trash_chippile"};

float RandomSize(float least) {
    return least + static_cast<float>(RpRandGen_Next() & 0xFFFFu) * kSizeStep;
}

// Horizontal, turned a random few degrees about the vertical.
RwVec3 TurnedUp(const RwVec3* dir) {
    RwVec3 flat{dir ? dir->x : 0.0f, 0.0f, dir ? dir->z : 1.0f};
    if (RwVec3_Normalise(&flat, &flat) == 0.0f) flat = RwVec3{0.0f, 0.0f, 1.0f};
    const int32_t degrees = static_cast<int32_t>(RpRandGen_Next() % kTurnSpread) - kTurnSpread / 2;
    const float angle = static_cast<float>(degrees) * kPi / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return RwVec3{flat.x * c + flat.z * s, 0.0f, flat.z * c - flat.x * s};
}

bool IsSpill(const char* name) {
    return std::any_of(std::begin(kSpills), std::end(kSpills),
                       [name](const char* spill) { return std::strcmp(name, spill) == 0; });
}

void ClearBlock(PathCell& block) {
    block.wear = 0;
    block.decalMark = 0;
    block.mark = 0;
}

}  // namespace

bool ShopScene::ProjectMess(const RwVec3& from, const RwVec3& direction, const RwVec3& up,
                            float depth, float size, int32_t queryFlags, MessDecal* into) {
    if (!World() || !messProjector.Project(World(), &from, &direction, &up, depth, size,
                                           kSurfaceOffset, queryFlags, false))
        return false;
    into->pieces.clear();
    for (const DecalPatch& patch : messProjector.Patches())
        if (!patch.vertices.empty()) into->pieces.push_back(patch.vertices);
    return !into->pieces.empty();
}

void ShopScene::TellCleaner(int32_t key) {
    Worker* cleaner = FindWorkerByDuty(kWorkerUpkeep);
    if (!cleaner) return;
    const ActorMessage mess = ActorMessage::Number(MsgFloorMess, key);
    cleaner->OnMessage(&mess);
}

void ShopScene::AddMessAtCell(int col, int row, const RwVec3* dir) {
    const int32_t column = col & ~1;
    const int32_t blockRow = row & ~1;
    if (!Grids().Floor().Contains(column, blockRow)) return;
    PathCell& block = Grids().Floor().Cell(column, blockRow);
    const uint8_t wasMarked = block.mark;
    block.mark = 1;
    const RwVec3 centre{column * WalkGrid::kCell + Grids().Floor().origin.x + WalkGrid::kCell,
                        block.height + WalkGrid::kHalfCell,
                        blockRow * WalkGrid::kCell + Grids().Floor().origin.z + WalkGrid::kCell};
    const float size = RandomSize(kCellSize);
    const RwVec3 up = TurnedUp(dir);
    MessDecal decal;
    // Without geometry nothing lies there: the block stays open to mess.
    if (!ProjectMess(centre, kDown, up, kFloorDepth, size, kFloorQuery, &decal)) {
        block.mark = wasMarked;
        return;
    }
    decal.column = column;
    decal.row = blockRow;
    decal.kind = kFirstDirtKind + static_cast<int32_t>(RpRandGen_Next() % kDirtKinds);
    const int32_t key = BlockKey(column, blockRow);
    messDecals[key] = std::move(decal);
    TellCleaner(key);
}

void ShopScene::AddMessAhead(const RwXformMatrix* actor, float depth, int kind, int fade) {
    const RwVec3 from = actor->pos;
    int32_t column = 0;
    int32_t row = 0;
    Grids().Floor().WorldToCell(&from, &column, &row);
    column &= ~1;
    row &= ~1;
    if (!Grids().Floor().Contains(column, row)) return;
    PathCell& block = Grids().Floor().Cell(column, row);
    if (block.mark || block.decalMark) return;
    const RwVec3 floorCentre{
        column * WalkGrid::kCell + Grids().Floor().origin.x + WalkGrid::kHalfCell, block.height,
        row * WalkGrid::kCell + Grids().Floor().origin.z + WalkGrid::kHalfCell};
    RwVec3 toward = RwVec3_Sub(floorCentre, from);
    // Standing on the centre the decal goes where the character looks.
    if (RwVec3_Normalise(&toward, &toward) == 0.0f) {
        const RwVec3 at{actor->at.x, actor->at.y * 5.0f, actor->at.z};
        RwVec3_Normalise(&toward, &at);
    }
    block.mark = 1;
    MessDecal decal;
    if (!ProjectMess(from, toward, kMessUp, depth, RandomSize(kAheadSize), kFloorQuery, &decal)) {
        block.mark = 0;
        return;
    }
    decal.fade = fade;
    decal.kind = kind;
    decal.column = column;
    decal.row = row;
    const int32_t key = BlockKey(column, row);
    messDecals[key] = std::move(decal);
    block.decalMark = 1;
    TellCleaner(key);
}

bool ShopScene::CanTakeTrash(int32_t column, int32_t row) {
    if (!Grids().Floor().Contains(column, row) ||
        !IsCellFree(column, row, nullptr, true, &Grids().Floor()))
        return false;
    const PathCell& block = Grids().Floor().Cell(column, row);
    if (block.mark || block.decalMark) return false;
    if (Grids().Points().empty()) return true;
    int32_t fromColumn = 0;
    int32_t fromRow = 0;
    Grids().Floor().WorldToCell(&Grids().Points().front()->queueHead, &fromColumn, &fromRow);
    ShopProcess& process = GetShopProcess();
    const uint8_t saved = process.pathThroughReserved;
    process.pathThroughReserved = 1;
    const bool reached = Grids().FloorPaths().FindPath(fromColumn, fromRow, column, row);
    process.pathThroughReserved = saved;
    return reached;
}

void ShopScene::DropTrash(const RwVec3* position, bool thrown) {
    // A trash file without models drops nothing.
    if (!trashFile || trashFile->clumps.empty() || !World()) return;
    RpClump* model = trashFile->clumps[RpRandGen_Next() % trashFile->clumps.size()];
    RwVec3 spot{};
    if (!FindFreeSpotNear(nullptr, position, &spot, true, &Grids().Floor(), 1, nullptr, false))
        return;
    spot.y = position->y;
    int32_t column = 0;
    int32_t row = 0;
    Grids().Floor().WorldToCell(&spot, &column, &row);
    column &= ~1;
    row &= ~1;
    if (!CanTakeTrash(column, row)) return;
    TrashObject trash;
    trash.clump = RpClump_Clone(model);
    if (!trash.clump) return;
    trash.column = column;
    trash.row = row;
    trash.state = thrown ? TrashObject::kFalling : TrashObject::kAtRest;
    PathCell& block = Grids().Floor().Cell(column, row);
    if (IsSpill(GetClumpNameOrEmpty(model))) {
        spot.y = block.height;
        trash.state = TrashObject::kAtRest;
    }
    RwXformMatrix placed = *RwXform_GetWorldMatrix(model->xform);
    placed.pos = spot;
    RwXform_Transform(trash.clump->xform, &placed, RW_COMBINE_REPLACE);
    RpWorld_AddClump(World(), trash.clump);
    block.mark = 1;
    TrashObject& slot = trashObjects[BlockKey(column, row)];
    slot.Release();
    slot = std::move(trash);
}

void ShopScene::UpdateTrash(float step) {
    for (auto& [key, trash] : trashObjects) {
        if (!trash.clump || !trash.clump->xform) continue;
        if (trash.state == TrashObject::kFalling)
            FallTrash(key, &trash, step);
        else if (trash.state == TrashObject::kSettling)
            SettleTrash(key, &trash, step);
    }
}

namespace {

float FloorUnder(const WalkGrid& grid, int32_t column, int32_t row) {
    return grid.Contains(column, row) ? grid.Cell(column, row).height : kOutsideFloor;
}

float Bottom(RpClump* clump) {
    RwBounds3 box{};
    GetClumpWorldBox(clump, &box);
    return box.minimum.y;
}

void Lift(RpClump* clump, float by) {
    const RwVec3 up{0.0f, by, 0.0f};
    RwXform_Translate(clump->xform, &up, RW_COMBINE_POST);
}

}  // namespace

void ShopScene::FallTrash(int32_t, TrashObject* trash, float step) {
    RwXform* frame = trash->clump->xform;
    RwXform_Rotate(frame, &kTumbleAxis, 360.0f * step, RW_COMBINE_PRE);
    const RwVec3 move = RwVec3_Scale(trash->velocity, step);
    RwXform_Translate(frame, &move, RW_COMBINE_POST);
    trash->velocity.y -= kGravity * step;
    const float floor = FloorUnder(Grids().Floor(), trash->column, trash->row);
    const float bottom = Bottom(trash->clump);
    if (floor <= bottom) return;
    Lift(trash->clump, floor - bottom);
    trash->state = TrashObject::kSettling;
    trash->settle = kFirstSettle;
    RtRotQuat_FromMatrix(&trash->fromRotation, &frame->modelling);
    trash->toRotation = RtRotQuat{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat_PrepareSlerp(&trash->fromRotation, &trash->toRotation, &trash->settleArc);
}

void ShopScene::SettleTrash(int32_t key, TrashObject* trash, float step) {
    RwXform* frame = trash->clump->xform;
    trash->settle = std::min(trash->settle + step, 1.0f);
    const float eased = std::sin(trash->settle * kHalfPi);
    const RwXformMatrix turned =
        QuatMatrix(Slerp(trash->settleArc, trash->fromRotation, trash->toRotation, eased),
                   frame->modelling.pos);
    RwXform_Transform(frame, &turned, RW_COMBINE_REPLACE);
    const float floor = FloorUnder(Grids().Floor(), trash->column, trash->row);
    Lift(trash->clump, floor + kRestHeight - Bottom(trash->clump));
    if (trash->settle < 1.0f) return;
    trash->state = TrashObject::kAtRest;
    BakeTrashShadow(trash);
    TellCleaner(key);
}

// The world's own shadow lights cast it; BakeClumpShadow always fades it
// with depth through its box.
void ShopScene::BakeTrashShadow(TrashObject* trash) {
    trash->shadowRaster =
        BakeClumpShadow(trash->clump, nullptr, &trash->shadowVertices, kMessShadowStrength, 0.0f,
                        1.0f, nullptr, kMessShadowFlags);
}

void ShopScene::FadeMessDecals(float step) {
    for (auto decal = messDecals.begin(); decal != messDecals.end();)
        decal = decal->second.Fade(step) ? std::next(decal) : messDecals.erase(decal);
}

void ShopScene::OfferCleanUp() {
    const bool scorched = std::any_of(messDecals.begin(), messDecals.end(), [](const auto& mess) {
        return mess.second.kind == kScorchMark;
    });
    if (!scorched) return;
    cleanShopPending = 1;
    const std::u16string text = Unicode::GetText(kCleanUpOffer);
    cleanShopBox.Show(text.c_str(), kTickAndCross, true, nullptr, nullptr);
}

void ShopScene::AnswerCleanUp() {
    if (!cleanShopPending || !cleanShopBox.TakeTicked()) return;
    cleanShopPending = 0;
    Company* company = GetGame().company.get();
    if (!company || company->GetCash() < kCleanUpCost) {
        const std::u16string text = Unicode::GetText(kCleanUpTooPoor);
        cleanShopBox.Show(text.c_str(), kCleanShopTickButton, true, nullptr, nullptr);
        return;
    }
    company->AddCash(-kCleanUpCost);
    for (auto& [key, decal] : messDecals)
        if (decal.kind == kScorchMark) decal.fade = -1;
}

void ShopScene::ClearMess() {
    for (const auto& [key, decal] : messDecals)
        if (Grids().Floor().Contains(decal.column, decal.row))
            ClearBlock(Grids().Floor().Cell(decal.column, decal.row));
    messDecals.clear();
    for (auto& [key, trash] : trashObjects) {
        if (Grids().Floor().Contains(trash.column, trash.row))
            ClearBlock(Grids().Floor().Cell(trash.column, trash.row));
        trash.Release();
    }
    trashObjects.clear();
}

bool ShopScene::FindMessMatrix(int cell, RwXformMatrix* out) {
    const auto found = messDecals.find(cell);
    if (found == messDecals.end()) return false;
    const MessDecal& decal = found->second;
    RwVec3 centre{};
    Grids().Floor().CellToWorld(decal.column, decal.row, &centre);
    *out = RwXformMatrix{};
    out->right = RwVec3{1.0f, 0.0f, 0.0f};
    out->up = kMessUp;
    out->at = RwVec3{0.0f, 0.0f, 1.0f};
    out->pos = RwVec3{centre.x + WalkGrid::kHalfCell, centre.y, centre.z + WalkGrid::kHalfCell};
    return true;
}
