/*
 * Measures distance along the floor, ignoring height, and turns her by pointing at a world point's
 * pixel.
 */
#include "tests/support/players/siege_swing.h"

#include <cmath>
#include <cstdint>

#include "framework/scene/scene_projection.h"
#include "game/minigames/rat_siege.h"
#include "tests/support/players/player_input.h"

namespace players {

float FlatDistance(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void TurnHerTo(PlayerInput& input, RatSiege& siege, const RwVec3& point) {
    RwVec3 pixel{};
    ProjectToRaster(&pixel, &point, 1, siege.GameCamera(), nullptr);
    const auto x = int32_t(pixel.x);
    const auto y = int32_t(pixel.y);
    // One pixel aside first, so the last move is sideways even if the pointer already stood there.
    input.PointTo(x + 1, y);
    input.PointTo(x, y);
}

}  // namespace players
