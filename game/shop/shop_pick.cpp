/*
 * Turns a click on the shop view into a code and up to two values saying what was hit. A ray
 * through the pixel finds an atomic, which is tried in turn as an egg, the UFO, a named surface
 * and a trash object. Floor surfaces go on to the floor grid, where the cell's block decides
 * between mess and bare floor. Picked mess is also remembered in the mess part by its key. The
 * code is written only when the pick succeeds.
 */
#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_names.h"
#include "game/shop/shop_scene.h"

namespace {

// The test segment above a floor cell: what stands on it blocks the pick.
constexpr float kClearTop = Inches(15);
// Kept above the floor so that the segment does not touch the floor surface itself.
constexpr float kClearBottom = Inches(1);

std::string TextureName(const RpDrawable* drawable) {
    const RpSurfaceMat* material = FirstMaterialOf(drawable);
    return material && material->texture ? material->texture->name : std::string();
}

}  // namespace

bool ShopScene::Pick(int x, int y, int* value1, int* value2, int* code, CollisionHit* hit) {
    CollisionHit local{};
    if (!hit) hit = &local;
    *hit = CollisionHit{nullptr, COLLIDE_FAR, {}, {}, 0};
    RwLine ray{};
    const RwVec2 pixel{static_cast<float>(x), static_cast<float>(y)};
    if (!World() || !cameras_.Current() || !RwCamera_GetPixelRay(cameras_.Current(), &ray, &pixel))
        return false;
    if (!WorldLineHitAtomics(World(), &ray, hit, 0) || !hit->object) return false;
    if (eggs_ && eggs_->FindEggCell(value1, value2, hit->object->clump, &Grids().Floor())) {
        *code = kPickEgg;
        return true;
    }
    if (ufo_.Clump() && hit->object->clump == ufo_.Clump()) {
        *code = kPickUfo;
        return true;
    }
    // Atomics with this flag are told apart by the texture of their first material, the others by
    // their clump.
    if (FwAtomicData_Of(hit->object)->flags & FW_ATOMIC_EXCLUDED) {
        const std::string texture = TextureName(hit->object);
        const std::string lower = LowerCase(texture);
        if (IsFloorSurfaceName(lower)) return PickFloorCell(hit->point, value1, value2, code);
        if (StartsWith(texture, "Cash Register") || lower == "cash register") {
            *code = kPickRegister;
            return true;
        }
        if (StartsWith(lower, "menu") || StartsWith(lower, "meun")) {
            *code = kPickMenu;
            return true;
        }
        return false;
    }
    const RpClump* clump = hit->object->clump;
    if (!clump || std::string(GetClumpNameOrEmpty(clump)).find("trash") == std::string::npos)
        return false;
    // The name only shows that it is trash; the clump pointer finds the record and so the key.
    for (const auto& trash : mess_.Trash()) {
        if (trash.second.clump != clump) continue;
        mess_.PickTrash(trash.first);
        *value1 = trash.first;
        *code = kPickMess;
        return true;
    }
    return false;
}

bool ShopScene::PickFloorCell(const RwVec3& point, int* value1, int* value2, int* code) {
    int32_t column = 0;
    int32_t row = 0;
    Grids().Floor().WorldToCell(&point, &column, &row);
    if (!Grids().Floor().Contains(column, row)) return false;
    // Clearing the lowest bit gives the even corner of the 2x2 block: column 7, row 4 falls in
    // block (6, 4).
    const int32_t blockColumn = column & ~1;
    const int32_t blockRow = row & ~1;
    if (!Grids().Floor().HasMess(blockColumn, blockRow)) {
        RwVec3 centre{};
        Grids().Floor().CellToWorld(column, row, &centre);
        const RwLine drop{{centre.x, centre.y + kClearTop, centre.z},
                          {centre.x, centre.y + kClearBottom, centre.z}};
        if (WorldLineHitsAny(World(), &drop, 0)) return false;
        *value1 = column;
        *value2 = row;
        *code = kPickFloor;
        return true;
    }
    const int32_t key = BlockKey(blockColumn, blockRow);
    // A marked block with neither record picks nothing. For mess, value1 is the block's key and
    // value2 stays as it was, while bare floor gives the exact column and row.
    if (mess_.Decals().count(key)) {
        if (!PickMessDecal(blockColumn, blockRow, -1)) return false;
    } else if (mess_.Trash().count(key)) {
        mess_.PickTrash(key);
    } else {
        return false;
    }
    *value1 = key;
    *code = kPickMess;
    return true;
}

bool ShopScene::PickMessDecal(int32_t column, int32_t row, int kind) {
    const int32_t key = BlockKey(column, row);
    const auto mess = mess_.Decals().find(key);
    if (mess == mess_.Decals().end()) return false;
    const MessDecal& decal = mess->second;
    // The key alone does not fix the block: with 20 columns, (46, 0) and (6, 2) both give 46, so
    // the decal's own position is compared too.
    if (decal.Column() != column || decal.Row() != row || (kind != -1 && decal.Kind() != kind))
        return false;
    mess_.PickDecal(key);
    return true;
}
