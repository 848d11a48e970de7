// The fixed-function pipeline as generated GLSL. The states that shape the vertex and
// fragment work of a draw are reduced to two keys; each distinct key gets its program
// once (the program cache keys on them) and everything else reaches the programs as
// uniform values.
//
// Vertex work: transform (or the pre-transformed POSITIONT path), lighting with the
// enabled lights, the material and its colour sources, COLORVERTEX and AMBIENT; vertex
// fog; texture coordinates passed, generated from the eye-space normal, position or
// reflection vector and transformed by the texture matrices; point size and scaling.
// Fragment work: the texture stages up to the first disabled one with their operations,
// arguments and modifiers; table fog; alpha test; point sprites.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/gl/gl_program.h"
#include "platform/d3d9/gl/gl_state.h"
#include "platform/d3d9/gl/gl_vertex_input.h"

namespace d3d9 {

struct FfStageCoords {
    uint8_t set;          // texture coordinate set read when passed through
    uint8_t generation;   // 0 pass, 1 camera-space normal, 2 position, 3 reflection vector
    uint8_t components;   // of the set in the vertex; 0 when missing
    uint8_t transform;    // 1: multiplied by the stage's texture matrix
    uint8_t localViewer;  // reflection only: incident along the eye-to-vertex direction
};

struct FfVertexKey {
    uint8_t positionT;
    uint8_t normal;
    uint8_t colors;  // bit 0 diffuse, bit 1 specular in the vertex
    uint8_t pointSize;
    uint8_t pointScale;
    uint8_t lighting;
    uint8_t normalize;
    uint8_t diffuseSource;  // D3DMCS value; MATERIAL when the colour is not in the vertex
    uint8_t ambientSource;
    uint8_t emissiveSource;
    uint8_t fog;  // vertex fog function; kVertexFogSpecular: the specular alpha
    uint8_t lightCount;
    std::array<uint8_t, kGlMostLights> lightTypes;
    uint8_t stageCount;  // stages whose coordinates are computed
    std::array<FfStageCoords, kTextureStageCount> stages;
};

constexpr uint8_t kVertexFogSpecular = 4;

struct FfStage {
    uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t resultTemp;
    uint8_t texture;      // 0 none, 1 2D, 2 cube
    uint8_t coordSource;  // the texture coordinate varying read
    uint8_t projected;    // 0, or the count of the coordinates divided by the last
};

struct FfFragmentKey {
    uint8_t stageCount;
    uint8_t alphaFunc;  // 0 without alpha test
    uint8_t fog;        // GlFog
    uint8_t pointSprite;
    std::array<FfStage, kTextureStageCount> stages;
};

constexpr uint8_t kTextureNone = 0;
constexpr uint8_t kTexture2D = 1;
constexpr uint8_t kTextureCube = 2;

// What the keys of a draw are made from.
struct FfDrawInputs {
    const DeviceStates* states;
    const GlVertexLayout* layout;
    uint32_t lightCount;  // enabled lights, in the order they were enabled
    const uint8_t* lightTypes;
    std::array<uint8_t, kTextureStageCount> textures;  // kTexture* bound per stage
    bool points;                                       // the draw is a point list
    bool vertexShader;                                 // a vertex shader feeds the fragment stage
    bool pixelShader;                                  // a pixel shader replaces the texture stages
};

FfVertexKey FixedFunction_VertexKey(const FfDrawInputs& draw);
// With a pixel shader only the fog and alpha-test fields are filled.
FfFragmentKey FixedFunction_FragmentKey(const FfDrawInputs& draw);

std::string FixedFunction_VertexSource(const FfVertexKey& key, bool flat,
                                       std::vector<GlProgramInput>* inputs);
std::string FixedFunction_FragmentSource(const FfFragmentKey& key, bool flat);

}  // namespace d3d9
