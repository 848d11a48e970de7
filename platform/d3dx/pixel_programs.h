// The six pixel programs of the material-effects drawing, as ps_1_1 text. Stages t0, t1
// and t2 hold the sampled textures, v0 the diffuse colour and c0 = (k, k, k, k) the
// environment coefficient; each program leaves its result in r0.
#pragma once

#include <cstdint>

namespace d3dx {

constexpr uint32_t kPixelProgramCount = 6;

// Program 1-6: 1 bump, 2 environment over a base texture, 3 environment without a base,
// 4 bump and environment, 5 and 6 bump and environment with frame-buffer alpha (5 for an
// environment texture with alpha, 6 without). Null for any other number.
const char* PixelProgram_Text(uint32_t number);

}  // namespace d3dx
