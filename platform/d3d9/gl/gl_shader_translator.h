// Assembled vertex and pixel programs (the token form of shader_tokens.h) as GLSL.
//
// A vertex program reads its constants from a block of 256 vec4 (relative reads go
// through the address register a0, and read 0 outside the block), its inputs from
// attribute locations equal to their v register numbers, and ends by handing oPos to the
// shared clip-space step and its colours (clamped to 0..1), texture coordinates and fog
// to the fragment stage. A pixel program samples stage n into t n with the texture
// coordinates n, reads v0 and v1 as the colours and c0-c7 from uniforms, and its result
// r0 goes through the shared fog and alpha test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/gl/gl_program.h"

namespace d3d9 {

struct GlTranslatedShader {
    bool pixel = false;
    // GLSL after the stage's prelude (GlProgram_VertexPrelude or
    // GlProgram_FragmentPrelude); a pixel program also needs GlShader_PixelSamplers.
    std::string body;
    std::vector<GlProgramInput> inputs;  // vertex programs: v registers and their usages
};

// False for a stream that is malformed or uses what the translation lacks.
bool GlShader_Translate(const uint32_t* tokens, size_t count, GlTranslatedShader* shader);

// Declarations of the samplers of stages 0-3 and their d3d_tex<n>(coordinates) reads,
// for the texture kinds (kTexture2D or kTextureCube; none reads as 2D) bound there.
std::string GlShader_PixelSamplers(const std::array<uint8_t, 4>& textures);

}  // namespace d3d9
