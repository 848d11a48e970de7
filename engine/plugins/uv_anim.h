#pragma once
// UV animation (plug-in 0x135): up to eight keyframe animations of the
// texture-coordinate schemes play on a material, each in its own slot; their
// nodes drive the material's two texture-coordinate matrices, which the
// material-effects UV transform applies. Animations live in "UVAnim" named
// sets (chunk 43) and are found by name when materials are read.

#include <cstdint>

#include "engine/core/owner_ids.h"

#include "engine/core/named_set.h"

struct RpSurfaceMat;
struct RtKeyAnim;
struct RtKeyPlayer;
struct RwXformMatrix;

inline constexpr int32_t RP_UV_SLOTS = 8;

struct RpMatUVAnim {
    RwXformMatrix* matrices[2];  // base layer, second layer; null when nothing drives one
    RtKeyPlayer* players[RP_UV_SLOTS];
};

// The dictionary kind: the scene makes a set current while it reads materials.
extern RtNamedSetKind RpUVAnimDictKind;

// The attach (the engine-instance open registers schemes 0x1C0 and 0x1C1).
int RpMatUVAnim_Attach();

// The material's extension.
RpMatUVAnim* RpMatUVAnim_Of(const RpSurfaceMat* material);
RtKeyPlayer* RpMatUVAnim_GetSlotPlayer(const RpSurfaceMat* material, int32_t slot);
RpSurfaceMat* RpMatUVAnim_AddTime(RpSurfaceMat* material, float seconds);
RpSurfaceMat* RpMatUVAnim_SetTime(RpSurfaceMat* material, float time);
int RpMatUVAnim_HasAnims(const RpSurfaceMat* material);
// Rebuilds the matrices from the players and hands them to the UV transform.
RpSurfaceMat* RpMatUVAnim_ApplyUpdate(RpSurfaceMat* material);
