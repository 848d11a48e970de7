/*
 * Turns the fixed-function state of a draw into GLSL in two steps. The key functions reduce device
 * states, vertex layout and bound textures to small keys, and the source functions write a program
 * from a key and the flat flag. Whatever changes the text must therefore be in the key, while
 * fields that do not matter stay zero so that similar draws share a program. Colours, matrices and
 * light values travel as uniforms and stay out of the keys. The two programs meet in the varyings:
 * the vertex text fills the colours, the fog factor and one v_tex per stage, and both sides must
 * agree on their meaning.
 */
#include "platform/d3d9/gl/gl_fixed_function.h"

#include <algorithm>

#include "platform/d3d9/gl/gl_caps.h"

namespace d3d9 {

namespace {

// Texture operations and arguments beyond the ones the driver names.
constexpr uint8_t kOpAddSigned = 8;
constexpr uint8_t kOpAddSigned2x = 9;
constexpr uint8_t kOpSubtract = 10;
constexpr uint8_t kOpAddSmooth = 11;
constexpr uint8_t kOpBlendDiffuseAlpha = 12;
constexpr uint8_t kOpBlendFactorAlpha = 14;
constexpr uint8_t kOpBlendTextureAlphaPm = 15;
constexpr uint8_t kOpBlendCurrentAlpha = 16;
constexpr uint8_t kOpModulateAlphaAddColor = 18;
constexpr uint8_t kOpModulateColorAddAlpha = 19;
constexpr uint8_t kOpModulateInvAlphaAddColor = 20;
constexpr uint8_t kOpModulateInvColorAddAlpha = 21;
constexpr uint8_t kOpDotProduct3 = 24;
constexpr uint8_t kOpLerp = 26;
// The low four bits of an argument pick its source. The bits above hold the complement and
// alpha-replicate modifiers.
constexpr uint32_t kArgSelectMask = 0x0F;
constexpr uint32_t kArgTemp = 5;
// Sits above the low byte of the texture transform flags, which holds the component count.
constexpr uint32_t kProjected = 0x100;
constexpr uint32_t kMostCoordinateSets = 8;
constexpr uint8_t kPixelShaderStages = 4;  // t0-t3

// Attribute locations of the fixed-function inputs.
constexpr uint8_t kLocationPosition = 0;
constexpr uint8_t kLocationNormal = 3;
constexpr uint8_t kLocationColor = 4;     // and 5 for the specular colour
constexpr uint8_t kLocationTexCoord = 6;  // to 13
constexpr uint8_t kLocationPointSize = 14;

// Keeps the low eight bits without a check, so values that may be larger are limited by the caller
// first.
uint8_t Byte(uint32_t value) { return static_cast<uint8_t>(value); }

// The operations with three operands. For the others argument 0 is left out of the key.
bool UsesArg0(uint8_t op) { return op == D3DTOP_MULTIPLYADD || op == kOpLerp; }
bool UsesArg1(uint8_t op) { return op != D3DTOP_SELECTARG2; }
bool UsesArg2(uint8_t op) { return op != D3DTOP_SELECTARG1; }
// These operations read the texture's alpha even when no argument names the texture, so the stage
// must sample it all the same.
bool ReadsTextureAlpha(uint8_t op) {
    return op == D3DTOP_BLENDTEXTUREALPHA || op == kOpBlendTextureAlphaPm;
}

// The mask drops the modifiers, so a complemented texture argument (0x12) still counts as a
// texture.
bool IsTextureArg(uint8_t arg) { return (arg & kArgSelectMask) == D3DTA_TEXTURE; }

uint8_t ComponentCount(const GlVertexElement* element) {
    if (element == nullptr) return 0;
    // GL accepts a token such as GL_BGRA in place of a component count, so a size above 4 is read
    // as 4. A missing element gives 0.
    const GlAttribFormat format = GlAttrib_Format(element->type);
    return Byte(format.size > 4 ? 4 : format.size);
}

// The material colour source in effect: a colour the vertex lacks falls back to the
// material.
uint8_t ColorSource(uint32_t source, bool colorVertex, uint8_t colors) {
    // Bit 0 of colors stands for the first vertex colour and bit 1 for the second. A source of
    // COLOR2 with colors at 1 therefore ends as the material.
    if (!colorVertex) return D3DMCS_MATERIAL;
    if (source == D3DMCS_COLOR1 && (colors & 1)) return D3DMCS_COLOR1;
    if (source == D3DMCS_COLOR2 && (colors & 2)) return D3DMCS_COLOR2;
    return D3DMCS_MATERIAL;
}

// Stages up to the first disabled colour operation (or one the programs lack).
uint8_t ActiveStages(const DeviceStates& states) {
    // Stages after the first disabled one have no effect, whatever they hold: modulate, disable,
    // add counts as 1.
    uint8_t count = 0;
    while (count < kTextureStageCount) {
        const uint32_t op = states.stage[count][D3DTSS_COLOROP];
        if (op == D3DTOP_DISABLE || !GlCaps_HasTextureOp(op)) break;
        ++count;
    }
    return count;
}

std::string FixedStr(uint32_t value) { return std::to_string(value); }

// --- vertex source ---------------------------------------------------------------------

std::string Input(uint8_t location, const char* name) {
    return "layout(location = " + FixedStr(location) + ") in vec4 " + name + ";\n";
}

std::string MaterialColor(uint8_t source, const char* material) {
    switch (source) {
        case D3DMCS_COLOR1:
            return "diffuseIn";
        case D3DMCS_COLOR2:
            return "specularIn";
        default:
            return material;
    }
}

std::string LightCode(uint32_t i, uint8_t type) {
    // This is the index text for the uniform arrays. The n inside the generated code is the vertex
    // normal, a different thing. Each light gets its own braces so that L and atten can be
    // declared again for the next one.
    const std::string n = "[" + FixedStr(i) + "]";
    std::string code = "    {\n        vec3 L;\n        float atten = 1.0;\n";
    if (type == D3DLIGHT_DIRECTIONAL) {
        // The light's direction points away from the light, while L has to point towards it.
        code += "        L = -u_lightDirection" + n + ".xyz;\n";
    } else {
        // Point and spot lights share this part. k holds the constant, linear and quadratic
        // factors and, in w, the range. With k = (1, 0, 0.01) a vertex at distance 10 gets 1 / (1
        // + 1) = 0.5, and beyond the range it gets 0. The 1e-20 floors prevent division by zero.
        code += "        vec3 toLight = u_lightPosition" + n +
                ".xyz - eye.xyz;\n"
                "        float dist = length(toLight);\n"
                "        L = toLight / max(dist, 1e-20);\n"
                "        vec4 k = u_lightAttenuation" +
                n +
                ";\n"
                "        atten = dist <= k.w ? 1.0 / max(k.x + k.y * dist + k.z * dist * dist, "
                "1e-20) : 0.0;\n";
    }
    if (type == D3DLIGHT_SPOT) {
        // rho is the cosine between the light's axis and the ray to the vertex. Above cone.x the
        // light is full, at or below cone.y it is off, and between them it falls off with the
        // exponent cone.z. With limits 0.9 and 0.7 and exponent 1, a rho of 0.8 gives half.
        code += "        vec4 cone = u_lightSpot" + n +
                ";\n"
                "        float rho = dot(-L, u_lightDirection" +
                n +
                ".xyz);\n"
                "        atten *= rho > cone.x ? 1.0 : (rho <= cone.y ? 0.0 :\n"
                "            pow(clamp((rho - cone.y) / max(cone.x - cone.y, 1e-20), 0.0, 1.0), "
                "cone.z));\n";
    }
    // Diffuse light depends on the angle to the normal and is cut at zero for faces turned away.
    // Ambient light is only attenuated.
    code += "        lightDiffuse += u_lightDiffuse" + n +
            ".rgb * (max(dot(n, L), 0.0) * atten);\n"
            "        lightAmbient += u_lightAmbient" +
            n + ".rgb * atten;\n    }\n";
    return code;
}

// Generated coordinates come from the eye-space normal (1), position (2) or reflection vector (3).
// Other values read a coordinate set of the vertex.
std::string CoordinateInput(const FfStageCoords& coords) {
    switch (coords.generation) {
        case 1:
            return "vec4(n, 1.0)";
        case 2:
            return "vec4(eye.xyz, 1.0)";
        case 3:
            // A local viewer reflects the ray from the eye to this vertex. Otherwise one fixed
            // direction along z serves for all vertices.
            return coords.localViewer ? "vec4(reflect(normalize(eye.xyz), n), 1.0)"
                                      : "vec4(reflect(vec3(0.0, 0.0, 1.0), n), 1.0)";
        default:
            break;
    }
    // Missing components read 1 for the first and 0 after it, so that a 2D coordinate
    // meets a texture matrix's third row as its translation.
    const std::string a = "a_texcoord" + FixedStr(coords.set);
    switch (coords.components) {
        // The vertex has no such set, and FixedFunction_VertexSource declares no input for it, so
        // the text must not name the attribute.
        case 0:
            return "vec4(0.0, 0.0, 0.0, 1.0)";
        case 1:
            return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
        case 2:
            return "vec4(" + a + ".xy, 1.0, 0.0)";
        case 3:
            return "vec4(" + a + ".xyz, 1.0)";
        default:
            return a;
    }
}

// --- fragment source -------------------------------------------------------------------

std::string Argument(uint8_t arg, uint32_t stage) {
    std::string value;
    switch (arg & kArgSelectMask) {
        case D3DTA_DIFFUSE:
            value = "diffuse";
            break;
        case D3DTA_CURRENT:
            value = "current";
            break;
        case D3DTA_TEXTURE:
            value = "tex" + FixedStr(stage);
            break;
        case D3DTA_TFACTOR:
            value = "u_textureFactor";
            break;
        case D3DTA_SPECULAR:
            value = "specular";
            break;
        case kArgTemp:
            value = "temp";
            break;
        default:
            // A source without a name in this switch reads as zero.
            value = "vec4(0.0)";
            break;
    }
    // Replication comes before the complement. With both flags on the texture of stage 1 the
    // result is (1.0 - vec4(tex1.a)).
    if (arg & D3DTA_ALPHAREPLICATE) value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT) value = "(1.0 - " + value + ")";
    return value;
}

// Returns an expression without outer brackets, which StageOperation puts inside clamp(). The
// operands must be names, calls or bracketed terms, as Argument makes them, or operator precedence
// would change the result.
std::string Operation(uint8_t op, const std::string& a1, const std::string& a2,
                      const std::string& a0, uint32_t stage) {
    switch (op) {
        case D3DTOP_SELECTARG2:
            return a2;
        case D3DTOP_MODULATE:
            return a1 + " * " + a2;
        case D3DTOP_MODULATE2X:
            return a1 + " * " + a2 + " * 2.0";
        case D3DTOP_MODULATE4X:
            return a1 + " * " + a2 + " * 4.0";
        case D3DTOP_ADD:
            return a1 + " + " + a2;
        case kOpAddSigned:
            // The second operand counts as signed around 0.5: 0.75 and 0.5 give 0.75, so 0.5
            // changes nothing.
            return a1 + " + " + a2 + " - 0.5";
        case kOpAddSigned2x:
            return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
        case kOpSubtract:
            return a1 + " - " + a2;
        case kOpAddSmooth:
            // The sum less the product: 0.5 and 0.5 give 0.75. Inputs from 0 to 1 cannot exceed 1.
            return a1 + " + " + a2 + " - " + a1 + " * " + a2;
        case kOpBlendDiffuseAlpha:
            // mix() returns its first operand at weight 0, so argument 2 goes first and an alpha
            // of 1 gives argument 1.
            return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA:
            return "mix(" + a2 + ", " + a1 + ", tex" + FixedStr(stage) + ".a)";
        case kOpBlendFactorAlpha:
            return "mix(" + a2 + ", " + a1 + ", u_textureFactor.a)";
        case kOpBlendTextureAlphaPm:
            // Argument 1 is taken as already multiplied by its alpha, so just argument 2 is
            // weighted.
            return a1 + " + " + a2 + " * (1.0 - tex" + FixedStr(stage) + ".a)";
        case kOpBlendCurrentAlpha:
            return "mix(" + a2 + ", " + a1 + ", current.a)";
        case kOpModulateAlphaAddColor:
            return a1 + " + " + a1 + ".a * " + a2;
        case kOpModulateColorAddAlpha:
            return a1 + " * " + a2 + " + " + a1 + ".a";
        case kOpModulateInvAlphaAddColor:
            return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
        case kOpModulateInvColorAddAlpha:
            return "(1.0 - " + a1 + ") * " + a2 + " + " + a1 + ".a";
        case kOpDotProduct3:
            // Both colours are moved to be signed around zero, and the factor 4 restores the
            // scale: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1. The result fills all four
            // components, alpha included.
            return "vec4(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5))";
        case D3DTOP_MULTIPLYADD:
            return a0 + " + " + a1 + " * " + a2;
        case kOpLerp:
            // Argument 0 is the weight, applied to each component by itself.
            return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        default:
            return a1;  // SELECTARG1
    }
}

// Every stage result is limited to 0 to 1 before the next stage sees it. 0.5 times 0.6 under
// MODULATE4X is 1.2 and becomes 1.
std::string StageOperation(uint8_t op, uint8_t arg0, uint8_t arg1, uint8_t arg2, uint32_t stage) {
    return "clamp(" +
           Operation(op, Argument(arg1, stage), Argument(arg2, stage), Argument(arg0, stage),
                     stage) +
           ", 0.0, 1.0)";
}

std::string Sample(const FfStage& stage, uint32_t s, bool pointSprite) {
    std::string coord = pointSprite ? "vec4(gl_PointCoord, 0.0, 1.0)"
                                    : "v_tex[" + FixedStr(stage.coordSource) + "]";
    const char* components = stage.texture == kTextureCube ? ".xyz" : ".xy";
    std::string at = coord + components;
    // The last counted component is the divisor. A count of 3 divides xy by component [2], so (2,
    // 4, 2) samples at (1, 2). Counts below 2 leave nothing to divide by, and point sprites use
    // their own coordinate undivided.
    if (stage.projected >= 2 && !pointSprite)
        at = "(" + at + " / " + coord + "[" + FixedStr(stage.projected - 1u) + "])";
    return "texture(u_sampler" + FixedStr(s) + ", " + at + ")";
}

}  // namespace

FfVertexKey FixedFunction_VertexKey(const FfDrawInputs& draw) {
    const DeviceStates& states = *draw.states;
    const auto& rs = states.render;
    const GlVertexLayout& layout = *draw.layout;
    // Starts from zero, so fields skipped below are equal between draws that do not use them.
    FfVertexKey key{};
    key.positionT = layout.Find(D3DDECLUSAGE_POSITIONT, 0) != nullptr;
    // Vertices already in screen space skip the transform and lighting, so a normal they carry is
    // not read.
    key.normal = !key.positionT && layout.Find(D3DDECLUSAGE_NORMAL, 0) != nullptr;
    key.colors = Byte((layout.Find(D3DDECLUSAGE_COLOR, 0) ? 1 : 0) |
                      (layout.Find(D3DDECLUSAGE_COLOR, 1) ? 2 : 0));
    key.pointSize = layout.Find(D3DDECLUSAGE_PSIZE, 0) != nullptr;
    key.pointScale = draw.points && !key.positionT && rs[D3DRS_POINTSCALEENABLE] != 0;
    key.lighting = !key.positionT && rs[D3DRS_LIGHTING] != 0;
    key.normalize = key.normal && rs[D3DRS_NORMALIZENORMALS] != 0;
    // Sources and light types are filled in just for lit draws, so unlit ones do not multiply
    // programs over states they ignore.
    if (key.lighting) {
        const bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
        key.diffuseSource = ColorSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, key.colors);
        key.ambientSource = ColorSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, key.colors);
        key.emissiveSource = ColorSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, key.colors);
        // The cap keeps the light count within what the key and the uniform arrays are meant to
        // hold. The copy after it relies on that.
        key.lightCount = Byte(std::min(draw.lightCount, kGlMostLights));
        std::copy_n(draw.lightTypes, key.lightCount, key.lightTypes.begin());
    }
    // A table mode computes fog per pixel and takes precedence, so the vertex factor is set up
    // only when there is none.
    if (rs[D3DRS_FOGENABLE] && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE) {
        const uint32_t mode = rs[D3DRS_FOGVERTEXMODE];
        // Without a vertex mode, or with screen-space vertices, the application supplies the
        // factor in the alpha of the specular colour.
        key.fog = !key.positionT && mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR
                      ? Byte(mode)
                      : kVertexFogSpecular;
    }
    // With a pixel shader the stage operations do not apply, so their disabled state must not cut
    // the coordinates short.
    key.stageCount = draw.pixelShader ? kPixelShaderStages : ActiveStages(states);
    for (uint32_t s = 0; s < key.stageCount; ++s) {
        const auto& ss = states.stage[s];
        FfStageCoords& coords = key.stages[s];
        const uint32_t index = ss[D3DTSS_TEXCOORDINDEX];
        // The upper half of the index selects the generation and the lower half the coordinate
        // set. 0x00020001 means generation 2, and its set number is not used. Generations above 3
        // fall back to reading a set.
        coords.generation = Byte(index >> 16 <= 3 ? index >> 16 : 0);
        // Screen-space vertices have no eye-space normal or position to generate from.
        if (key.positionT) coords.generation = 0;
        if (coords.generation == 0) {
            // Limited to the eight sets that have locations, so index 12 reads set 7.
            coords.set = Byte(std::min(index & 0xFFFF, kMostCoordinateSets - 1));
            coords.components = ComponentCount(layout.Find(D3DDECLUSAGE_TEXCOORD, coords.set));
        }
        // Only the low byte decides: the projected flag alone (0x100) has a count of 0 and applies
        // no matrix.
        coords.transform = (ss[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE;
        coords.localViewer = coords.generation == 3 && rs[D3DRS_LOCALVIEWER] != 0;
    }
    return key;
}

FfFragmentKey FixedFunction_FragmentKey(const FfDrawInputs& draw) {
    const DeviceStates& states = *draw.states;
    const auto& rs = states.render;
    FfFragmentKey key{};
    // The ALWAYS function passes every pixel, so it is treated like a disabled test and leaves 0
    // in the key.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = Byte(rs[D3DRS_ALPHAFUNC]);
    if (rs[D3DRS_FOGENABLE]) {
        // Any mode that is not a table mode reads the factor from the vertex side, which matches
        // the condition in FixedFunction_VertexKey.
        switch (rs[D3DRS_FOGTABLEMODE]) {
            case D3DFOG_LINEAR:
                key.fog = kFogTableLinear;
                break;
            case D3DFOG_EXP:
                key.fog = kFogTableExp;
                break;
            case D3DFOG_EXP2:
                key.fog = kFogTableExp2;
                break;
            default:
                key.fog = kFogVertex;
                break;
        }
    }
    // A pixel shader replaces the stages, so just the alpha test and the fog matter from here.
    if (draw.pixelShader) return key;
    key.pointSprite = draw.points && rs[D3DRS_POINTSPRITEENABLE] != 0;
    key.stageCount = ActiveStages(states);
    for (uint32_t s = 0; s < key.stageCount; ++s) {
        const auto& ss = states.stage[s];
        FfStage& stage = key.stages[s];
        stage.colorOp = Byte(ss[D3DTSS_COLOROP]);
        // An alpha operation the programs lack turns into DISABLE, which keeps the current alpha.
        stage.alphaOp = GlCaps_HasTextureOp(ss[D3DTSS_ALPHAOP]) ? Byte(ss[D3DTSS_ALPHAOP])
                                                                : Byte(D3DTOP_DISABLE);
        // Arguments an operation does not read stay 0, so that they make no new program.
        const auto take = [&](uint8_t op, uint32_t type, bool used) {
            return used && op != D3DTOP_DISABLE ? Byte(ss[type]) : uint8_t{0};
        };
        stage.colorArg0 = take(stage.colorOp, D3DTSS_COLORARG0, UsesArg0(stage.colorOp));
        stage.colorArg1 = take(stage.colorOp, D3DTSS_COLORARG1, UsesArg1(stage.colorOp));
        stage.colorArg2 = take(stage.colorOp, D3DTSS_COLORARG2, UsesArg2(stage.colorOp));
        stage.alphaArg0 = take(stage.alphaOp, D3DTSS_ALPHAARG0, UsesArg0(stage.alphaOp));
        stage.alphaArg1 = take(stage.alphaOp, D3DTSS_ALPHAARG1, UsesArg1(stage.alphaOp));
        stage.alphaArg2 = take(stage.alphaOp, D3DTSS_ALPHAARG2, UsesArg2(stage.alphaOp));
        stage.resultTemp = ss[D3DTSS_RESULTARG] == kArgTemp;
        // Arguments that are not read were set to 0, which means diffuse. A texture argument left
        // in an unused slot therefore does not make the stage sample.
        const bool sampled = IsTextureArg(stage.colorArg0) || IsTextureArg(stage.colorArg1) ||
                             IsTextureArg(stage.colorArg2) || IsTextureArg(stage.alphaArg0) ||
                             IsTextureArg(stage.alphaArg1) || IsTextureArg(stage.alphaArg2) ||
                             ReadsTextureAlpha(stage.colorOp) || ReadsTextureAlpha(stage.alphaOp);
        // May still be kTextureNone when the stage wants a texture and none is bound. The fragment
        // text then uses white.
        stage.texture = sampled ? draw.textures[s] : kTextureNone;
        if (stage.texture == kTextureNone) continue;
        // The fixed vertex program has already resolved the coordinate index and writes each
        // stage's result to v_tex[s]. A vertex shader writes its outputs by number, so the index
        // has to be applied here, kept below 8 by the mask.
        stage.coordSource = Byte(draw.vertexShader ? ss[D3DTSS_TEXCOORDINDEX] & 7 : s);
        const uint32_t flags = ss[D3DTSS_TEXTURETRANSFORMFLAGS];
        // 0x103 gives 3. The flag without a count gives 0, which means no division.
        stage.projected = (flags & kProjected) ? Byte(std::min(flags & 0xFF, 4u)) : uint8_t{0};
    }
    return key;
}

std::string FixedFunction_VertexSource(const FfVertexKey& key, bool flat,
                                       std::vector<GlProgramInput>* inputs) {
    std::string text = GlProgram_VertexPrelude(flat);
    // Records the input and declares it in one step, so the list for the caller and the GLSL text
    // cannot drift apart. Entries are appended to the caller's vector, which must not be null.
    const auto input = [&](uint8_t location, uint8_t usage, uint8_t index, const char* name) {
        inputs->push_back({location, usage, index});
        text += Input(location, name);
    };
    input(kLocationPosition, key.positionT ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION, 0,
          "a_position");
    if (key.normal) input(kLocationNormal, D3DDECLUSAGE_NORMAL, 0, "a_normal");
    if (key.colors & 1) input(kLocationColor, D3DDECLUSAGE_COLOR, 0, "a_color0");
    if (key.colors & 2) input(kLocationColor + 1, D3DDECLUSAGE_COLOR, 1, "a_color1");
    if (key.pointSize) input(kLocationPointSize, D3DDECLUSAGE_PSIZE, 0, "a_psize");
    // One bit per coordinate set already declared. Two stages may read the same set, and declaring
    // its attribute twice would not compile.
    uint32_t setsRead = 0;
    for (uint32_t s = 0; s < key.stageCount; ++s) {
        const FfStageCoords& coords = key.stages[s];
        if (coords.generation != 0 || coords.components == 0 || (setsRead >> coords.set & 1))
            continue;
        setsRead |= 1u << coords.set;
        const std::string name = "a_texcoord" + FixedStr(coords.set);
        input(Byte(kLocationTexCoord + coords.set), D3DDECLUSAGE_TEXCOORD, coords.set,
              name.c_str());
    }
    text +=
        "uniform mat4 u_worldView;\n"
        "uniform mat4 u_projection;\n"
        "uniform mat3 u_normalMatrix;\n"
        "uniform vec4 u_viewport;\n"
        "uniform vec4 u_materialDiffuse;\n"
        "uniform vec4 u_materialAmbient;\n"
        "uniform vec4 u_materialEmissive;\n"
        "uniform vec4 u_ambient;\n"
        "uniform vec4 u_lightDiffuse[8];\n"
        "uniform vec4 u_lightAmbient[8];\n"
        "uniform vec4 u_lightPosition[8];\n"
        "uniform vec4 u_lightDirection[8];\n"
        "uniform vec4 u_lightAttenuation[8];\n"
        "uniform vec4 u_lightSpot[8];\n"
        "uniform vec4 u_fog;\n"
        "uniform mat4 u_textureMatrix[8];\n"
        "uniform vec4 u_point;\n"
        "uniform vec4 u_pointScale;\n"
        "void main() {\n";
    // A vertex without colours counts as white with no specular.
    text +=
        key.colors & 1 ? "    vec4 diffuseIn = a_color0;\n" : "    vec4 diffuseIn = vec4(1.0);\n";
    text +=
        key.colors & 2 ? "    vec4 specularIn = a_color1;\n" : "    vec4 specularIn = vec4(0.0);\n";
    // With a 640 by 480 viewport at 0,0 the point (320, 120) becomes x 0 and y 0.5. Multiplying by
    // w cancels GL's later division and keeps interpolation correct in perspective. A reciprocal
    // of 0 is taken as w = 1. eye gets a fixed value because later code may name it.
    if (key.positionT) {
        // Screen position and reciprocal w: back to clip space over the viewport.
        text +=
            "    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
            "    d3d_position(vec4((a_position.x - u_viewport.x) * 2.0 / u_viewport.z - 1.0,\n"
            "                      1.0 - (a_position.y - u_viewport.y) * 2.0 / u_viewport.w,\n"
            "                      a_position.z, 1.0) * w);\n"
            "    vec4 eye = vec4(0.0, 0.0, 0.0, 1.0);\n";
    } else {
        text += "    vec4 eye = u_worldView * a_position;\n    d3d_position(u_projection * eye);\n";
    }
    text +=
        key.normal ? "    vec3 n = u_normalMatrix * a_normal.xyz;\n" : "    vec3 n = vec3(0.0);\n";
    // The test avoids normalising a zero-length normal, which is undefined in GLSL.
    if (key.normalize) text += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
    if (key.lighting) {
        text += "    vec3 lightDiffuse = vec3(0.0);\n    vec3 lightAmbient = vec3(0.0);\n";
        for (uint32_t i = 0; i < key.lightCount; ++i) text += LightCode(i, key.lightTypes[i]);
        text += "    vec4 md = " + MaterialColor(key.diffuseSource, "u_materialDiffuse") + ";\n";
        text += "    vec4 ma = " + MaterialColor(key.ambientSource, "u_materialAmbient") + ";\n";
        text += "    vec4 me = " + MaterialColor(key.emissiveSource, "u_materialEmissive") + ";\n";
        // Alpha comes from the diffuse source alone. The lights add no specular part, so the
        // second colour is black.
        text +=
            "    vec3 lit = me.rgb + ma.rgb * (u_ambient.rgb + lightAmbient) + md.rgb * "
            "lightDiffuse;\n"
            "    v_color0 = clamp(vec4(lit, md.a), 0.0, 1.0);\n"
            "    v_color1 = vec4(0.0);\n";
    } else {
        text += "    v_color0 = diffuseIn;\n    v_color1 = specularIn;\n";
    }
    // Without a second colour the factor is 1.0. The default in specularIn would give 0 instead.
    if (key.fog == kVertexFogSpecular)
        text += key.colors & 2 ? "    v_fog = a_color1.a;\n" : "    v_fog = 1.0;\n";
    else if (key.fog != 0)
        text += "    v_fog = " + GlProgram_FogFactor(key.fog, "eye.z") + ";\n";
    else
        text += "    v_fog = 1.0;\n";
    // All stages are written, used or not, because reading a varying that the vertex program never
    // set gives undefined values.
    for (uint32_t s = 0; s < kTextureStageCount; ++s) {
        const std::string out = "    v_tex[" + FixedStr(s) + "] = ";
        if (s >= key.stageCount) {
            text += out + "vec4(0.0, 0.0, 0.0, 1.0);\n";
            continue;
        }
        const FfStageCoords& coords = key.stages[s];
        const std::string value = CoordinateInput(coords);
        text += out +
                (coords.transform ? "u_textureMatrix[" + FixedStr(s) + "] * " + value : value) +
                ";\n";
    }
    text += key.pointSize ? "    float size = a_psize.x;\n" : "    float size = u_point.x;\n";
    // The size shrinks with the distance from the eye. With a viewport height of 480 in w, size
    // 0.1, factors (0, 0, 1) and distance 10 the point is 480 * 0.1 / 10 = 4.8 pixels.
    if (key.pointScale) {
        text +=
            "    float d = length(eye.xyz);\n"
            "    size *= u_pointScale.w * inversesqrt(max(u_pointScale.x + u_pointScale.y * d + "
            "u_pointScale.z * d * d, 1e-20));\n";
    }
    return text + "    gl_PointSize = clamp(size, u_point.y, u_point.z);\n}\n";
}

std::string FixedFunction_FragmentSource(const FfFragmentKey& key, bool flat) {
    std::string text = GlProgram_FragmentPrelude(flat, key.fog, key.alphaFunc);
    // Samplers have to be declared outside main(), so the stage code is collected apart while text
    // gathers the declarations.
    std::string body;
    for (uint32_t s = 0; s < key.stageCount; ++s) {
        const FfStage& stage = key.stages[s];
        const std::string n = FixedStr(s);
        if (stage.texture != kTextureNone) {
            text += std::string("uniform ") +
                    (stage.texture == kTextureCube ? "samplerCube" : "sampler2D") + " u_sampler" +
                    n + ";\n";
            body += "    vec4 tex" + n + " = " + Sample(stage, s, key.pointSprite) + ";\n";
        } else {
            // A stage without a texture reads white, so that the default stage 0
            // (texture times diffuse) shows the vertex colours.
            body += "    vec4 tex" + n + " = vec4(1.0);\n";
        }
        body +=
            "    vec4 c" + n + " = " +
            StageOperation(stage.colorOp, stage.colorArg0, stage.colorArg1, stage.colorArg2, s) +
            ";\n";
        // With the alpha operation disabled the alpha of current passes through, even when the
        // stage writes to temp.
        std::string alpha = "current.a";
        // This colour operation yields alpha as well, so it overrides the stage's own alpha
        // operation.
        if (stage.colorOp == kOpDotProduct3) {
            alpha = "c" + n + ".a";
        } else if (stage.alphaOp != D3DTOP_DISABLE) {
            alpha = StageOperation(stage.alphaOp, stage.alphaArg0, stage.alphaArg1, stage.alphaArg2,
                                   s) +
                    ".a";
        }
        // Colour and alpha are both worked out from the old registers before the one assignment,
        // so neither sees the other's new value.
        body += std::string("    ") + (stage.resultTemp ? "temp" : "current") + " = vec4(c" + n +
                ".rgb, " + alpha + ");\n";
    }
    // current starts as the diffuse colour, so with no active stage the vertex colour comes out
    // unchanged. A value left in temp is dropped unless a later stage reads it.
    return text +
           "uniform vec4 u_textureFactor;\n"
           "void main() {\n"
           "    vec4 diffuse = v_color0;\n"
           "    vec4 specular = v_color1;\n"
           "    vec4 current = diffuse;\n"
           "    vec4 temp = vec4(0.0);\n" +
           body + "    d3d_finish(current);\n}\n";
}

}  // namespace d3d9
