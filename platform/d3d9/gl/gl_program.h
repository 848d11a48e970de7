// Linked GL programs and what every generated or translated program shares: the values
// between the stages (colours, eight texture coordinates, the fog factor), the last
// step of the vertex stage that turns the device's clip space into GL's, the last step
// of the fragment stage (fog and alpha test), and the uniform values the device keeps,
// uploaded to a program only when they changed since it last drew.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/active_lights.h"
#include "platform/d3d9/d3d9_states.h"

namespace d3d9 {

// Varyings and the clip-space step; programs call d3d_position(clip position).
std::string GlProgram_VertexPrelude(bool flat);
// Varyings, fog and alpha-test uniforms and d3d_finish(colour), which fogs, tests and
// writes the colour. `fog` is a GlFog value; `alphaFunc` a D3DCMP value or 0 for none.
std::string GlProgram_FragmentPrelude(bool flat, uint8_t fog, uint8_t alphaFunc);

// Where a fragment's fog factor comes from.
enum GlFog : uint8_t {
    kFogNone,
    kFogVertex,  // the vertex stage's factor
    kFogTableLinear,
    kFogTableExp,
    kFogTableExp2,
};
// The factor of fog function D3DFOG_x at distance `distance` (a GLSL expression).
std::string GlProgram_FogFactor(uint32_t function, const char* distance);

// An attribute of a program and the declaration element that feeds it.
struct GlProgramInput {
    uint8_t location;
    uint8_t usage;
    uint8_t usageIndex;
};

enum class GlUniformGroup : uint8_t {
    Transform,
    Lighting,
    Fog,
    Factor,
    TextureMatrix,
    Point,
    Viewport,
    PixelConstants,
    PackedInputs,
    Count,
};
constexpr size_t kGlUniformGroupCount = static_cast<size_t>(GlUniformGroup::Count);
constexpr uint32_t kGlMostLights = kMostActiveLights;
constexpr uint32_t kGlPixelConstants = 8;

// Uniform values in the form the programs read them; matrices keep the device's
// row-major layout, which GLSL reads as the transpose, so that `matrix * vector`
// multiplies the row vector the device's way.
struct GlUniformValues {
    float worldView[16];
    float projection[16];
    float normalMatrix[9];
    float materialDiffuse[4], materialAmbient[4], materialEmissive[4], ambient[4];
    float lightDiffuse[kGlMostLights][4], lightAmbient[kGlMostLights][4];
    float lightPosition[kGlMostLights][4];     // eye space
    float lightDirection[kGlMostLights][4];    // eye space, unit length
    float lightAttenuation[kGlMostLights][4];  // constant, linear, quadratic, range
    float lightSpot[kGlMostLights][4];         // cos(theta / 2), cos(phi / 2), falloff
    float fog[4];                              // start, end, density, 1 for w distance
    float fogColor[4];
    float textureFactor[4];
    float alphaRef;
    float textureMatrix[kTextureStageCount][16];
    float point[4];       // size, minimum, maximum
    float pointScale[4];  // A, B, C, viewport height
    float viewport[4];    // x, y, width, height
    float pixel[4];       // 1 / width, 1 / height: the device's pixel centres
    float pixelConstants[kGlPixelConstants][4];
    int32_t packedInputs;  // bit n: attribute n is a 2-10-10-10 value read with w = 1

    std::array<uint32_t, kGlUniformGroupCount> versions{};
    void Touch(GlUniformGroup group) { ++versions[static_cast<size_t>(group)]; }
};

enum GlUniform : uint8_t {
    kUniformWorldView,
    kUniformProjection,
    kUniformNormalMatrix,
    kUniformMaterialDiffuse,
    kUniformMaterialAmbient,
    kUniformMaterialEmissive,
    kUniformAmbient,
    kUniformLightDiffuse,
    kUniformLightAmbient,
    kUniformLightPosition,
    kUniformLightDirection,
    kUniformLightAttenuation,
    kUniformLightSpot,
    kUniformFog,
    kUniformFogColor,
    kUniformTextureFactor,
    kUniformAlphaRef,
    kUniformTextureMatrix,
    kUniformPoint,
    kUniformPointScale,
    kUniformViewport,
    kUniformPixel,
    kUniformPixelConstants,
    kUniformPackedInputs,
    kUniformCount,
};

// The block of vertex shader constants, bound at this binding point.
constexpr uint32_t kGlVertexConstantBinding = 0;

struct GlProgram {
    uint32_t name = 0;
    std::vector<GlProgramInput> inputs;
    std::array<int32_t, kUniformCount> locations{};
    std::array<uint32_t, kGlUniformGroupCount> versions{};
};

// Compiles and links; samplers u_sampler0-7 read texture units 0-7. False (with the
// compiler's log on stderr) when the sources do not build.
bool GlProgram_Link(const std::string& vertex, const std::string& fragment,
                    std::vector<GlProgramInput> inputs, GlProgram* program);
void GlProgram_Delete(GlProgram& program);
// Uploads the groups whose values changed since this program last drew.
void GlProgram_Upload(GlProgram& program, const GlUniformValues& values);

}  // namespace d3d9
