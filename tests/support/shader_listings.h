#pragma once
// The generator's listing for one bone weight, normals and one directional light
// on a vs_1_1 device (bones from c7, light direction c5 and colour c6, ambient
// c4): the generator's golden text, the assembler's round trip and the OpenGL
// translator's input.

namespace test {

constexpr char kOneBoneOneLightListing[] =
    "vs_1_1\n"
    "dcl_position0 v0\n"
    "dcl_blendindices0 v2\n"
    "dcl_normal0 v3\n"
    "mov a0.x, v2.x\n"
    "m4x3 r3.xyz, v0, c[a0.x + 7]\n"
    "m3x3 r5.xyz, v3, c[a0.x + 7]\n"
    "mov r3.w, v0.w\n"
    "m4x4 oPos.xyzw, r3, c[0]\n"
    "mov r11, c[4]\n"
    "dp3 r6.x, c[5], r5\n"
    "max r6.x, c[5].w, -r6.x\n"
    "mad oD0, c[6], r6.x, r11\n";

}  // namespace test
