/*
 * Plays named animations with one fixed blend value, ignoring the flags, and reports success each
 * time.
 */
#include "game/shop/zinnet.h"

namespace {

constexpr float kNamedBlend = 0.5f;

}  // namespace

bool Zinnet::PlayNamedAnimation(const std::string& name, int32_t) {
    PlayBlended(name, kNamedBlend, true);
    return true;
}

void Zinnet::SetInWorld(RpWorld* destination, bool add) { PutModelInWorld(destination, add); }
