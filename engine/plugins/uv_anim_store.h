#pragma once
// What the UV-animation modules share: slot filling, matrix upkeep and the
// material extension's stream callbacks.

#include <cstdint>

#include "engine/plugins/uv_anim.h"

struct RwByteStream;

// Puts the animation in the empty slot with a new player (the caller's
// reference moves to the material). False, with the reference kept by the
// caller, when the player cannot be made.
bool RpMatUVAnim_FillSlot(RpMatUVAnim* uv, int32_t slot, RtKeyAnim* anim);
// Creates or destroys the matrices so that a matrix exists exactly when a
// slot's animation drives it. False when one cannot be made.
bool RpMatUVAnim_SyncMatrices(RpMatUVAnim* uv);
// Frees the players (releasing their animations) and the matrices.
void RpMatUVAnim_Clear(RpMatUVAnim* uv);

// A two-keyframe identity animation of scheme 0x1C0 with this 32-byte name.
RtKeyAnim* RpUVAnim_CreateIdentity(const char* name);

RwByteStream* RpMatUVAnim_Read(RwByteStream* stream, int32_t length, void* material, int32_t offset,
                               int32_t size);
RwByteStream* RpMatUVAnim_Write(RwByteStream* stream, int32_t length, void* material,
                                int32_t offset, int32_t size);
int32_t RpMatUVAnim_StreamSize(const void* material, int32_t offset, int32_t size);
