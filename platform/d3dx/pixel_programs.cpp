#include "platform/d3dx/pixel_programs.h"

namespace d3dx {

namespace {

// r0 = t0 x (1 - t0.a) x v0 + t1 x t1.a x v0
constexpr const char kBump[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "mul r0, t0, 1-t0.a\n"
    "mul r0, r0, v0\n"
    "mul r1, t1, t1.a\n"
    "mad r0, r1, v0, r0\n";

// r0 = t0 x v0; r0.rgb = t1 x t1.a x c0 + r0.rgb
constexpr const char kEnvironmentOverBase[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "mul r0, t0, v0\n"
    "mul r1, t1, t1.a\n"
    "mad r0.rgb, r1, c0, r0\n";

// r0.rgb = t0 x t0.a x c0 + v0.rgb; r0.a = v0.a
constexpr const char kEnvironmentAlone[] =
    "ps_1_1\n"
    "tex t0\n"
    "mul r1, t0, t0.a\n"
    "mad r0.rgb, r1, c0, v0\n"
    "mov r0.a, v0.a\n";

// The bump program, then r0 = t2 x t2.a x c0 + r0
constexpr const char kBumpEnvironment[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "mul r0, t0, 1-t0.a\n"
    "mul r0, r0, v0\n"
    "mul r1, t1, t1.a\n"
    "mad r0, r1, v0, r0\n"
    "mul r1, t2, t2.a\n"
    "mad r0, r1, c0, r0\n";

// The bump program with each texture's alpha kept whole in the alpha channel
// (r0.a = t0.a x v0.a + t1.a x v0.a), then r0 = t2 x t2.a x r0.a x c0 + r0. The colour
// factors come after the products with v0 so that the alpha products stay plain; this
// fills ps_1_1's eight arithmetic slots.
constexpr const char kBumpEnvironmentAlpha[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "mul r0, t0, v0\n"
    "mul r0.rgb, r0, 1-t0.a\n"
    "mul r1, t1, v0\n"
    "mul r1.rgb, r1, t1.a\n"
    "add r0, r0, r1\n"
    "mul r1, t2, t2.a\n"
    "mul r1, r1, r0.a\n"
    "mad r0, r1, c0, r0\n";

// As the one before, with the environment term t2 x r0.a x c0.
constexpr const char kBumpEnvironmentNoAlpha[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "mul r0, t0, v0\n"
    "mul r0.rgb, r0, 1-t0.a\n"
    "mul r1, t1, v0\n"
    "mul r1.rgb, r1, t1.a\n"
    "add r0, r0, r1\n"
    "mul r1, t2, r0.a\n"
    "mad r0, r1, c0, r0\n";

constexpr const char* kPrograms[kPixelProgramCount] = {
    kBump,
    kEnvironmentOverBase,
    kEnvironmentAlone,
    kBumpEnvironment,
    kBumpEnvironmentAlpha,
    kBumpEnvironmentNoAlpha,
};

}  // namespace

const char* PixelProgram_Text(uint32_t number) {
    return number >= 1 && number <= kPixelProgramCount ? kPrograms[number - 1] : nullptr;
}

}  // namespace d3dx
