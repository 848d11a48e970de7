// The shop's mess: dirt and vomit projected onto the floor, thrown trash
// falling and settling, their fading, the paid clean-up of the UFO's scorch
// marks and clearing everything.

#include "game/shop/shop_mess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/inches.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/shadows.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr float kSizeStep = 0.00007751583f;  // a 16-bit number onto 5.08
constexpr float kCellSize = Inches(1);
constexpr float kAheadSize = Inches(2);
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
constexpr float kGravity = Inches(98);
// Trash over a cell outside the grid has no floor to meet, so it falls on down to this height.
constexpr float kOutsideFloor = -1000.0f;
constexpr float kFirstSettle = 0.000001f;
constexpr float kRestHeight = 0.1f;
constexpr float kMessShadowStrength = 0.5f;
constexpr int32_t kMessShadowFlags = 2;
constexpr TextKey kCleanUpOffer{6145};
constexpr TextKey kCleanUpTooPoor{6144};
constexpr int32_t kCleanShopTickButton = 1;
constexpr int32_t kTickAndCross = 2;
constexpr const char* kSpills[] = {"trash_vomit", "trash_drinkspill", "trash_chippile"};
constexpr char kTrashFile[] = "Misc/Models/obj_shop_trashes.rws";
constexpr char kCrumbFile[] = "Misc/Models/obj_part_crumb.rws";
constexpr char kDirtTexture[] = "Shops/Textures/tx8_misc_dirt";
constexpr uint32_t kDirtFilterAddressing = 0x3302;

// Sizes run from least to least + 5.08, as 65535 steps make up the whole spread.
float RandomSize(float least) {
    return least + static_cast<float>(RpRandGen_Next() & 0xFFFFu) * kSizeStep;
}

// Horizontal, turned a random few degrees about the vertical.
RwVec3 TurnedUp(const RwVec3* dir) {
    RwVec3 flat{dir ? dir->x : 0.0f, 0.0f, dir ? dir->z : 1.0f};
    // A null direction already stands for +z; a purely vertical one flattens to no length and
    // falls back to the same.
    if (RwVec3_Normalise(&flat, &flat) == 0.0f) flat = RwVec3{0.0f, 0.0f, 1.0f};
    // The remainder is 0 to 44, so taking off 22 gives -22 to 22: a random 50 leaves 5 and turns
    // by -17 degrees.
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

}  // namespace

// --- ShopMess: the records and what they are made from.

bool ShopMess::Project(RpWorld* world, const RwVec3& from, const RwVec3& direction,
                       const RwVec3& up, float depth, float size, int32_t queryFlags,
                       DecalPieces* into) {
    // Pieces are replaced only once the projection has succeeded. Patches without vertices are
    // dropped, and if none are left the result is false, so callers can treat false as nothing to
    // draw.
    if (!world || !projector_.Project(world, &from, &direction, &up, depth, size, kSurfaceOffset,
                                      queryFlags, false))
        return false;
    into->clear();
    for (const DecalPatch& patch : projector_.Patches())
        if (!patch.vertices.empty()) into->push_back(patch.vertices);
    return !into->empty();
}

void ShopMess::PutTrash(int32_t key, TrashObject trash) {
    TrashObject& slot = trash_[key];
    // The old object under this key is released before it is overwritten; for a new key the map
    // has just made an empty one.
    slot.Release();
    slot = std::move(trash);
}

// A decal only starts to fade here and leaves the map later through FadeDecals, while trash goes
// at once. With both under one key, this call reaches only the decal.
void ShopMess::Clean(int32_t key) {
    if (const auto decal = decals_.find(key); decal != decals_.end()) {
        decal->second.FadeOut();
        return;
    }
    if (const auto trash = trash_.find(key); trash != trash_.end()) {
        trash->second.Release();
        trash_.erase(trash);
    }
}

void ShopMess::FadeDecals(float step) {
    // Fade returning false means the decal is finished. Erase hands back the next entry, which
    // keeps the loop valid while it removes.
    for (auto decal = decals_.begin(); decal != decals_.end();)
        decal = decal->second.Fade(step) ? std::next(decal) : decals_.erase(decal);
}

// The records hold the cells they marked, so the cells are cleaned before the records go; the
// other way round, the marks would stay with nothing lying there. The bounds test covers a record
// whose cell is not on the given grid.
void ShopMess::Clear(WalkGrid* floor) {
    for (const auto& [key, decal] : decals_)
        if (floor->Contains(decal.Column(), decal.Row()))
            floor->Cell(decal.Column(), decal.Row()).Clean();
    decals_.clear();
    for (auto& [key, trash] : trash_) {
        if (floor->Contains(trash.column, trash.row)) floor->Cell(trash.column, trash.row).Clean();
        // Each object is released before the map drops its entry.
        trash.Release();
    }
    trash_.clear();
}

bool ShopMess::LoadTrashFile() {
    trashFile_.reset(RWSfile::Load(kTrashFile, 0));
    return trashFile_ != nullptr;
}

void ShopMess::LoadCrumbs() { crumbFile_.reset(RWSfile::Load(kCrumbFile, 0)); }

// Read without mipmaps, clamped.
void ShopMess::LoadDirtTextures() {
    // The mipmap switch is global to texture reading, so its old value is kept and put back after
    // the loop; otherwise later textures would load without mipmaps too.
    const int32_t mipmaps = RwTex_GetMipLevelsEnabled();
    RwTex_SetMipLevelsEnabled(0);
    for (int32_t i = 0; i < kDirtTextures; ++i) {
        const std::string name = kDirtTexture + std::to_string(i);
        // The index is appended to the base path, so the first name ends in tx8_misc_dirt0. A
        // failed read leaves the entry null.
        dirtTextures_[i].reset(RwTex_Read(name.c_str(), nullptr));
        if (dirtTextures_[i]) dirtTextures_[i]->filterAddressing = kDirtFilterAddressing;
    }
    RwTex_SetMipLevelsEnabled(mipmaps);
}

void ShopMess::ReleaseDirtTextures() {
    for (auto& texture : dirtTextures_) texture.reset();
}

void ShopMess::OfferCleanUp() {
    const bool scorched = std::any_of(decals_.begin(), decals_.end(),
                                      [](const auto& mess) { return mess.second.IsScorch(); });
    if (!scorched) return;
    // Marks the box as an offer awaiting its answer, which AnswerCleanUp needs before it takes a
    // tick as consent to pay.
    cleanUpPending_ = true;
    const std::u16string text = Unicode::GetText(kCleanUpOffer);
    cleanUpBox_.Show(text.c_str(), kTickAndCross, true, nullptr, nullptr);
}

void ShopMess::AnswerCleanUp() {
    if (!cleanUpPending_ || !cleanUpBox_.TakeTicked()) return;
    // Cleared before anything else, so one tick is charged once and a tick on the too-poor notice
    // shown below is not taken for another yes.
    cleanUpPending_ = false;
    Company* company = GetGame().company.get();
    if (!company || company->GetCash() < PriceOf(EventCharge::CleanUp)) {
        const std::u16string text = Unicode::GetText(kCleanUpTooPoor);
        cleanUpBox_.Show(text.c_str(), kCleanShopTickButton, true, nullptr, nullptr);
        return;
    }
    company->PayCharge(EventCharge::CleanUp);
    // Paying removes only the scorch marks, by fading; other dirt stays for the cleaner.
    for (auto& [key, decal] : decals_)
        if (decal.IsScorch()) decal.FadeOut();
}

// --- The scene lays mess on its floor.

void ShopScene::TellCleaner(int32_t key) {
    // Without a worker on upkeep duty nobody is told, and the mess just stays on the floor.
    Worker* cleaner = FindWorkerByDuty(WorkerDuty::Upkeep);
    if (!cleaner) return;
    const ActorMessage mess = ActorMessage::Number(MsgFloorMess, key);
    cleaner->OnMessage(&mess);
}

// Lays one random dirt decal on the block of two by two cells that holds the given cell. Unlike
// AddMessAhead it also accepts a block that is already marked.
void ShopScene::AddMessAtCell(int col, int row, const RwVec3* dir) {
    // Clearing the lowest bit gives the block's even corner cell: column 7 becomes 6 and column 6
    // stays.
    const int32_t column = col & ~1;
    const int32_t blockRow = row & ~1;
    if (!Grids().Floor().Contains(column, blockRow)) return;
    PathCell& block = Grids().Floor().Cell(column, blockRow);
    // Remembered so that a failed projection takes back only the mark made here and not that of
    // earlier mess.
    const bool wasMarked = block.IsMarked();
    block.Mark();
    // One cell in from the block's corner is its middle. The start lies half a cell above the
    // floor and the projection goes straight down.
    const RwVec3 centre{column * WalkGrid::kCell + Grids().Floor().origin.x + WalkGrid::kCell,
                        block.height + WalkGrid::kHalfCell,
                        blockRow * WalkGrid::kCell + Grids().Floor().origin.z + WalkGrid::kCell};
    const float size = RandomSize(kCellSize);
    const RwVec3 up = TurnedUp(dir);
    DecalPieces pieces;
    // Without geometry nothing lies there: the block stays open to mess.
    if (!mess_.Project(World(), centre, kDown, up, kFloorDepth, size, kFloorQuery, &pieces)) {
        if (!wasMarked) block.Unmark();
        return;
    }
    // Kinds run from 2 to 8: a random 9 leaves 2 and gives kind 4.
    const int32_t kind = kFirstDirtKind + static_cast<int32_t>(RpRandGen_Next() % kDirtKinds);
    const int32_t key = BlockKey(column, blockRow);
    mess_.PutDecal(key, MessDecal(column, blockRow, kind, MessDecal::kFadingIn, std::move(pieces)));
    TellCleaner(key);
}

// Throws a decal from the actor's position onto the floor of the block the actor stands in, as a
// slanted projection rather than a vertical one. A block with any mark is refused, so mess does
// not pile up here.
void ShopScene::AddMessAhead(const RwXformMatrix* actor, float depth, int kind, int fade) {
    const RwVec3 from = actor->pos;
    int32_t column = 0;
    int32_t row = 0;
    Grids().Floor().WorldToCell(&from, &column, &row);
    column &= ~1;
    row &= ~1;
    if (!Grids().Floor().Contains(column, row)) return;
    PathCell& block = Grids().Floor().Cell(column, row);
    if (block.HasAnyMark()) return;
    const RwVec3 floorCentre{
        column * WalkGrid::kCell + Grids().Floor().origin.x + WalkGrid::kHalfCell, block.height,
        row * WalkGrid::kCell + Grids().Floor().origin.z + WalkGrid::kHalfCell};
    RwVec3 toward = RwVec3_Sub(floorCentre, from);
    // Standing on the centre the decal goes where the character looks.
    if (RwVec3_Normalise(&toward, &toward) == 0.0f) {
        // The vertical part is stretched fivefold before normalising, so a slight downward look
        // becomes a steep one: y = -0.2 counts as -1.
        const RwVec3 at{actor->at.x, actor->at.y * 5.0f, actor->at.z};
        RwVec3_Normalise(&toward, &at);
    }
    block.Mark();
    DecalPieces pieces;
    if (!mess_.Project(World(), from, toward, kMessUp, depth, RandomSize(kAheadSize), kFloorQuery,
                       &pieces)) {
        // The block had no mark on entry, so the mark can be taken back without a check.
        block.Unmark();
        return;
    }
    const int32_t key = BlockKey(column, row);
    mess_.PutDecal(key, MessDecal(column, row, kind, fade, std::move(pieces)));
    block.MarkDecal();
    TellCleaner(key);
}

// Trash may lie on a free, unmarked block that can be reached on foot from the head of the first
// counter's queue. Without counters the walk is not tested.
bool ShopScene::CanTakeTrash(int32_t column, int32_t row) {
    if (!Grids().Floor().Contains(column, row) ||
        !IsCellFree(column, row, nullptr, true, &Grids().Floor()))
        return false;
    const PathCell& block = Grids().Floor().Cell(column, row);
    if (block.HasAnyMark()) return false;
    if (Grids().Points().empty()) return true;
    int32_t fromColumn = 0;
    int32_t fromRow = 0;
    // The start is the first counter's queue head, which is why an empty list has to be handled
    // before this.
    Grids().Floor().WorldToCell(&Grids().Points().front()->QueueHead(), &fromColumn, &fromRow);
    return FindPath(&Grids().FloorPaths(), PathWalk{nullptr, true}, WalkCell{fromColumn, fromRow},
                    WalkCell{column, row});
}

void ShopScene::DropTrash(const RwVec3* position, bool thrown) {
    // A trash file without models drops nothing.
    const RWSfile* trashFile = mess_.TrashFile();
    if (!trashFile || trashFile->clumps.empty() || !World()) return;
    RpClump* model = trashFile->clumps[RpRandGen_Next() % trashFile->clumps.size()];
    RwVec3 spot{};
    if (!FindFreeSpotNear(nullptr, position, &spot, true, &Grids().Floor(), 1, nullptr, false))
        return;
    // The free spot supplies only the horizontal place; the height stays that of the throw, so
    // thrown trash has somewhere to fall from.
    spot.y = position->y;
    int32_t column = 0;
    int32_t row = 0;
    Grids().Floor().WorldToCell(&spot, &column, &row);
    // The mark and the key use the block's even corner, while the model stays at the exact spot
    // found.
    column &= ~1;
    row &= ~1;
    if (!CanTakeTrash(column, row)) return;
    // The file's model is copied, so it can be dropped again any number of times. A failed copy
    // leaves before the block is marked.
    RpClump* clone = RpClump_Clone(model);
    if (!clone) return;
    PathCell& block = Grids().Floor().Cell(column, row);
    // A spill lies flat on the floor at once.
    const bool spill = IsSpill(GetClumpNameOrEmpty(model));
    if (spill) spot.y = block.height;
    // Only thrown trash that is not a spill starts out falling; the rest begins at rest and
    // UpdateTrash passes it over.
    TrashObject trash(clone, column, row,
                      thrown && !spill ? TrashObject::State::Falling : TrashObject::State::AtRest);
    // Takes over the model's own orientation and replaces only the position.
    RwXformMatrix placed = *RwXform_GetWorldMatrix(model->xform);
    placed.pos = spot;
    RwXform_Transform(trash.clump->xform, &placed, RW_COMBINE_REPLACE);
    RpWorld_AddClump(World(), trash.clump);
    block.Mark();
    mess_.PutTrash(BlockKey(column, row), std::move(trash));
}

void ShopScene::UpdateTrash(float step) {
    mess_.UpdateTrash(step, Grids().Floor());
    // The cleaner is told after the whole pass, so a handler that changes the mess cannot disturb
    // the walk through the trash map.
    for (const int32_t key : mess_.Settled()) TellCleaner(key);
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

// Combined after the existing transform, so the move is along the world's vertical however the
// clump has tumbled.
void Lift(RpClump* clump, float by) {
    const RwVec3 up{0.0f, by, 0.0f};
    RwXform_Translate(clump->xform, &up, RW_COMBINE_POST);
}

// One falling step: tumble, move by the velocity so far, then add gravity for the next step. At
// one turn per second, a step of 0.05 tumbles it by 18 degrees.
void FallTrash(TrashObject* trash, const WalkGrid& floorGrid, float step) {
    RwXform* frame = trash->clump->xform;
    RwXform_Rotate(frame, &kTumbleAxis, 360.0f * step, RW_COMBINE_PRE);
    const RwVec3 move = RwVec3_Scale(trash->velocity, step);
    RwXform_Translate(frame, &move, RW_COMBINE_POST);
    trash->velocity.y -= kGravity * step;
    const float floor = FloorUnder(floorGrid, trash->column, trash->row);
    const float bottom = Bottom(trash->clump);
    if (floor <= bottom) return;
    // A step can carry the clump through the floor, so it is lifted by the depth it sank before
    // settling starts.
    Lift(trash->clump, floor - bottom);
    trash->state = TrashObject::State::Settling;
    trash->settle = kFirstSettle;
    RtRotQuat_FromMatrix(&trash->fromRotation, &frame->modelling);
    // The identity rotation: from whatever angle it landed at, the trash turns to lie unrotated.
    // The arc between the two is prepared once and used by every settling step.
    trash->toRotation = RtRotQuat{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat_PrepareSlerp(&trash->fromRotation, &trash->toRotation, &trash->settleArc);
}

// True once it rests, its shadow baked by the world's own shadow lights
// (BakeClumpShadow always fades it with depth through its box).
bool SettleTrash(TrashObject* trash, const WalkGrid& floorGrid, float step) {
    RwXform* frame = trash->clump->xform;
    trash->settle = std::min(trash->settle + step, 1.0f);
    // The sine makes the turn quick at first and gentle at the end: halfway through, at 0.5, about
    // 0.71 of it is done.
    const float eased = std::sin(trash->settle * kHalfPi);
    // Only the rotation is blended; the position is carried over from the frame.
    const RwXformMatrix turned =
        QuatMatrix(Slerp(trash->settleArc, trash->fromRotation, trash->toRotation, eased),
                   frame->modelling.pos);
    RwXform_Transform(frame, &turned, RW_COMBINE_REPLACE);
    const float floor = FloorUnder(floorGrid, trash->column, trash->row);
    // Turning changes how far the box reaches down, so the clump is set on the floor anew each
    // step, 0.1 above it.
    Lift(trash->clump, floor + kRestHeight - Bottom(trash->clump));
    if (trash->settle < 1.0f) return false;
    trash->state = TrashObject::State::AtRest;
    // Baked once, in the final pose, since trash at rest no longer moves.
    trash->shadowRaster =
        BakeClumpShadow(trash->clump, nullptr, &trash->shadowVertices, kMessShadowStrength, 0.0f,
                        1.0f, nullptr, kMessShadowFlags);
    return true;
}

}  // namespace

void ShopMess::UpdateTrash(float step, const WalkGrid& floor) {
    // The list holds only the keys that came to rest in this step, so each is reported once.
    settled_.clear();
    for (auto& [key, trash] : trash_) {
        if (!trash.clump || !trash.clump->xform) continue;
        // Trash that lands in this step starts to turn in the next, as one branch runs per object.
        if (trash.state == TrashObject::State::Falling) {
            FallTrash(&trash, floor, step);
        } else if (trash.state == TrashObject::State::Settling &&
                   SettleTrash(&trash, floor, step)) {
            settled_.push_back(key);
        }
    }
}

void ShopScene::OfferCleanUp() { mess_.OfferCleanUp(); }

void ShopScene::ClearMess() { mess_.Clear(&Grids().Floor()); }

// Takes a block key and finds decals only, not trash. The matrix has the world's axes, with no
// trace of the decal's own turn, and out is left alone when nothing is found.
bool ShopScene::FindMessMatrix(int cell, RwXformMatrix* out) {
    const auto found = mess_.Decals().find(cell);
    if (found == mess_.Decals().end()) return false;
    const MessDecal& decal = found->second;
    RwVec3 centre{};
    Grids().Floor().CellToWorld(decal.Column(), decal.Row(), &centre);
    *out = RwXformMatrix{};
    out->right = RwVec3{1.0f, 0.0f, 0.0f};
    out->up = kMessUp;
    out->at = RwVec3{0.0f, 0.0f, 1.0f};
    out->pos = RwVec3{centre.x + WalkGrid::kHalfCell, centre.y, centre.z + WalkGrid::kHalfCell};
    return true;
}
