// Writes the assembly text of a shader key from a fixed set of lines.
//
// Temporaries: r0.w fog distance; r1 reciprocal light distances (tangent
// modes: the light vector in tangent space); r2-r5 morphed and skinned
// position and normal (r2 also the binormal, r4 the tangent); r6 light
// factors; r7 light and reflection vectors; r8-r10 summed bone rows, later
// attenuation; r9 spot cones and projected offsets; r11 the colour sum.

#include "engine/d3d9/vertex_shader_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

using namespace d3d9;

namespace {

// Turns a shader key into assembly text. RwDxShaderText_Generate allots registers through
// allocate, then a Generator appends its lines to a TextBuffer step by step. The steps depend on
// their order: P and N name the registers that hold the current position and normal, and skinning
// leaves a0 and r8-r10 behind for the tangent step. Light registers are worked out from the key by
// the same arithmetic the constant upload is laid out for. A text that does not fit, or a target
// without a usable profile, yields length 0.
constexpr const char* kProfileNames[] = {"", "vs_1_1", "vs_2_0", "vs_2_x"};
constexpr char kLetters[] = "xyzw";
// Indexed by a count of components, so that a group of three lights writes and reads xyz.
constexpr const char* kSwizzles[] = {"", "x", "xy", "xyz", "xyzw"};
// Spreads one light's factor over the three colour components of a masked mad.
constexpr const char* kReplicated[] = {"xxx", "yyy", "zzz", "www"};
constexpr uint32_t kMaxWeights = 4;
constexpr uint32_t kGroup = 4;  // lights computed side by side in x, y, z, w
// Register numbers are stored in bytes, with 255 for none. The smallest effect block takes two
// registers, so even one placed at the top of 256 starts no higher than 254.
constexpr uint32_t kMaxRegisters = 256;

// Lines into a fixed buffer; an overflow spoils the whole text.
class TextBuffer {
public:
    TextBuffer(char* text, uint32_t capacity) : text_(text), capacity_(capacity) {}

    // The format is argument 2 in the attribute because the object itself counts as argument 1.
    [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
        // Once a line has failed, later ones are dropped too, so a shorter line cannot slip in
        // after a gap.
        if (overflow_) return;
        va_list args;
        va_start(args, format);
        // vsnprintf returns the length the line wanted, even when it was cut, which is how the
        // overflow is noticed. With 10 bytes left, a line of 8 characters still fits with its
        // newline and terminator.
        const int written = std::vsnprintf(text_ + length_, capacity_ - length_, format, args);
        va_end(args);
        // Room for the newline and the terminator.
        if (written < 0 || uint32_t(written) + 2 > capacity_ - length_) {
            overflow_ = true;
            return;
        }
        length_ += uint32_t(written);
        text_[length_++] = '\n';
        text_[length_] = '\0';
    }

    // The length leaves out the terminator. After an overflow the buffer may still hold part of
    // the text, so the 0 is what tells the caller.
    uint32_t Finish() const { return overflow_ ? 0 : length_; }

private:
    char* text_;
    uint32_t capacity_;
    uint32_t length_ = 0;
    bool overflow_ = false;
};

// These modes read the normal for their texture outputs or tangent axes, so it must be declared
// even when no light needs it.
bool hasNormalEffect(uint32_t effect) {
    switch (effect) {
        case RW_DX_EFFECT_PROJECTED:
        case RW_DX_EFFECT_ENVIRONMENT:
        case RW_DX_EFFECT_PROJECTED_ENVIRONMENT:
        case RW_DX_EFFECT_TANGENT_LIGHT:
        case RW_DX_EFFECT_TANGENT_SPACE:
        case RW_DX_EFFECT_REFLECTION:
        case RW_DX_EFFECT_PROJECTED_REFLECTION:
            return true;
        default:
            return false;
    }
}

bool isTangentEffect(uint32_t effect) {
    return effect == RW_DX_EFFECT_TANGENT_LIGHT || effect == RW_DX_EFFECT_TANGENT_SPACE;
}

// Keeps references to the target, the register info and the buffer, so these must outlive it. One
// object writes one text, because lightsLeft, P and N change along the way.
struct Generator {
    Generator(RwDxShaderKey key, const RwDxShaderTarget& initTarget, const RwDxShaderInfo& param,
              TextBuffer& initOut)
        : target(initTarget), info(param), out(initOut) {
        directionals = RwDxShaderKey_Directionals(key);
        points = RwDxShaderKey_Points(key);
        spots = RwDxShaderKey_Spots(key);
        sets = RwDxShaderKey_TexSets(key);
        weights = RwDxShaderKey_Weights(key);
        fog = RwDxShaderKey_Fog(key);
        effect = RwDxShaderKey_Effect(key);
        morph = key & RW_DX_KEY_MORPH;
        prelit = key & RW_DX_KEY_PRELIT;
        renormalise = key & RW_DX_KEY_RENORMALISE;
        materialColour = key & RW_DX_KEY_MATERIAL_COLOUR;
        // Must equal the number of LightColour calls that Lighting makes, since reaching 0 marks
        // the light that writes the output.
        lightsLeft = directionals + points + spots;
        // A normal that nothing would read is treated as absent, which keeps it out of the
        // declarations, morphing and skinning.
        normals = (key & RW_DX_KEY_NORMALS) && (lightsLeft > 0 || hasNormalEffect(effect));
        tangents = normals && isTangentEffect(effect);
        firstPoint = RwDxShaderKey_FirstPointRegister(key);
        firstSpot = RwDxShaderKey_FirstSpotRegister(key);
    }

    void Write();
    void Declarations();
    void TexCoordDeclarations();
    void Position();
    void Morph();
    void Skin();
    void SkinWithNormals(uint32_t bones);
    void SkinPositionOnly(uint32_t bones);
    void Fog();
    void Renormalise();
    void TangentSpace();
    void TangentLight();
    void TangentProject(const char* vector);
    void Lighting();
    void DirectionalGroup(uint32_t first, uint32_t count);
    uint32_t PointGroup(uint32_t group, uint32_t count);
    uint32_t SpotGroup(uint32_t group, uint32_t count);
    void LightColour(uint32_t colour, uint32_t j);
    void Unlit();
    void TexOutputs();
    void Projected(uint32_t g);
    void Reflection(uint32_t position);

    bool Vs11() const { return target.profile == RW_DX_SHADER_VS_1_1; }
    // The address component of weight i.
    char Address(uint32_t i) const { return Vs11() ? 'x' : kLetters[i]; }

    const RwDxShaderTarget& target;
    const RwDxShaderInfo& info;
    TextBuffer& out;
    uint32_t directionals, points, spots, sets, weights, fog, effect;
    bool morph, prelit, renormalise, materialColour, normals, tangents;
    uint32_t lightsLeft;  // counted down as colour lines are written
    uint32_t firstPoint, firstSpot;
    // P and N start at the raw inputs. Morph, Skin and Renormalise redirect them to temporaries,
    // and later steps read whatever they name by then.
    const char* P = "v0";
    const char* N = "v3";
};

// Position comes first because it settles P and N for every later step. Renormalise has to precede
// the lighting and texture steps, which read N.
void Generator::Write() {
    Declarations();
    Position();
    Fog();
    Renormalise();
    if (isTangentEffect(effect))
        TangentSpace();
    else if (normals && lightsLeft > 0)
        Lighting();
    else
        Unlit();
    TexOutputs();
}

void Generator::Declarations() {
    out.Line("%s", kProfileNames[target.profile]);
    out.Line("dcl_position0 v0");
    if (weights) {
        // A single weight counts as full influence, so no weight input is declared or read for it.
        if (weights >= 2) out.Line("dcl_blendweight0 v1");
        out.Line("dcl_blendindices0 v2");
    }
    if (prelit) out.Line("dcl_color0 v4");
    if (normals) out.Line("dcl_normal0 v3");
    if (tangents) out.Line("dcl_tangent0 v13");
    TexCoordDeclarations();
    if (morph) {
        out.Line("dcl_position1 v14");
        if (normals) out.Line("dcl_normal1 v15");
    }
}

// Declares just the set that the mode's output lines read. The tangent modes fall under the
// default, as they read the first and the last set.
void Generator::TexCoordDeclarations() {
    switch (effect) {
        case RW_DX_EFFECT_SECOND_SET:
        case RW_DX_EFFECT_TRANSFORM_SECOND:
            if (sets >= 2) out.Line("dcl_texcoord1 v6");
            break;
        case RW_DX_EFFECT_PROJECTED:
        case RW_DX_EFFECT_ENVIRONMENT:
        case RW_DX_EFFECT_PROJECTED_ENVIRONMENT:
        case RW_DX_EFFECT_DOUBLE_SET:
        case RW_DX_EFFECT_TRANSFORM:
        case RW_DX_EFFECT_REFLECTION:
        case RW_DX_EFFECT_PROJECTED_REFLECTION:
            if (sets >= 1) out.Line("dcl_texcoord0 v5");
            break;
        default:
            // Set n lives in input n + 5, so two sets use v5 and v6.
            for (uint32_t n = 0; n < sets; ++n) out.Line("dcl_texcoord%u v%u", n, n + 5);
            break;
    }
}

void Generator::Position() {
    if (!morph && !weights) {
        // An unchanged position can go straight from the input through c0-c3.
        out.Line("m4x4 oPos.xyzw, v0, c[0]");
        return;
    }
    if (morph) Morph();
    if (weights) Skin();
    // Skinning writes xyz alone and morphing blends w along with the rest, so w is taken again
    // from the input. Fog and the projection both use it.
    out.Line("mov r3.w, v0.w");
    out.Line("m4x4 oPos.xyzw, r3, c[0]");
}

// Skinning reads the morphed position and normal from r2 and r4.
void Generator::Morph() {
    const int m = info.morphWeights;
    // Skin writes r3 and r5 while it still reads its source, so a morphed vertex that is to be
    // skinned waits in r2 and r4.
    const char* position = weights ? "r2" : "r3";
    const char* normal = weights ? "r4" : "r5";
    // One register holds both weights: x scales the first shape and y the second. With 0.25 and
    // 0.75 the result lies three quarters of the way to the second.
    out.Line("mul %s, v0, c[%d].x", position, m);
    out.Line("mad %s, v14, c[%d].y, %s", position, m, position);
    P = position;
    if (!normals) return;
    out.Line("mul %s, v3, c[%d].x", normal, m);
    out.Line("mad %s, v15, c[%d].y, %s", normal, m, normal);
    N = normal;
}

void Generator::Skin() {
    const uint32_t bones = info.bones;
    if (weights == 1) {
        // In vs_1_1 the address register is loaded with mov; the later profiles use mova.
        out.Line(Vs11() ? "mov a0.x, v2.x" : "mova a0.x, v2.x");
        // The index is added unscaled, so the blend indices must already count registers: at three
        // per bone, bone 2 is index 6. a0.x keeps its value for the tangent.
        out.Line("m4x3 r3.xyz, %s, c[a0.x + %u]", P, bones);
        if (normals) out.Line("m3x3 r5.xyz, %s, c[a0.x + %u]", N, bones);
    } else if (normals) {
        SkinWithNormals(bones);
    } else {
        SkinPositionOnly(bones);
    }
    // From here on the later steps read the skinned vertex.
    P = "r3";
    if (normals) N = "r5";
}

// The weighted bone rows are summed first, so that position, normal and
// tangent share one blended matrix.
void Generator::SkinWithNormals(uint32_t bones) {
    // The later profiles load all the addresses at once into the components of a0. vs_1_1 has just
    // a0.x, so it is reloaded inside the loop for each bone.
    if (!Vs11()) out.Line("mova a0.%s, v2", kSwizzles[weights]);
    for (uint32_t i = 0; i < weights; ++i) {
        const char k = kLetters[i];
        if (Vs11()) out.Line("mov a0.x, v2.%c", k);
        for (uint32_t row = 0; row < 3; ++row) {
            // The three rows are summed in r8, r9 and r10, which must be consecutive because m4x3
            // reads them as one matrix. The first bone starts each sum with mul, so no register
            // needs clearing.
            const uint32_t sum = 8 + row;
            if (i == 0)
                out.Line("mul r%u, v1.%c, c[a0.%c + %u]", sum, k, Address(i), bones + row);
            else
                out.Line("mad r%u, v1.%c, c[a0.%c + %u], r%u", sum, k, Address(i), bones + row,
                         sum);
        }
    }
    out.Line("m4x3 r3.xyz, %s, r8", P);
    out.Line("m3x3 r5.xyz, %s, r8", N);
}

// Transforms the position by each bone and blends the results. r5 is free as scratch here because
// there is no normal to keep in it.
void Generator::SkinPositionOnly(uint32_t bones) {
    if (!Vs11()) out.Line("mova a0.%s, v2", kSwizzles[weights]);
    for (uint32_t i = 0; i < weights; ++i) {
        const char k = kLetters[i];
        if (Vs11()) out.Line("mov a0.x, v2.%c", k);
        out.Line("m4x3 r5.xyz, %s, c[a0.%c + %u]", P, Address(i), bones);
        // The first bone assigns and the others add, so r3 needs no clearing.
        if (i == 0)
            out.Line("mul r3.xyz, v1.x, r5.xyz");
        else
            out.Line("mad r3.xyz, v1.%c, r5.xyz, r3.xyz", k);
    }
}

void Generator::Fog() {
    if (!fog) return;
    // The dot product with c3 is the clip-space w. With w fog that distance goes out as it is, and
    // no fog register is read.
    if (target.wFog) {
        out.Line("dp4 oFog, %s, c[3]", P);
        return;
    }
    const int f = info.fog;
    out.Line("dp4 r0.w, %s, c[3]", P);
    // Linear fog is a scale and an offset: with x = -0.01 and y = 1, a distance of 30 gives 0.7.
    if (fog == 1) {
        out.Line("mad oFog, r0.w, c[%d].x, c[%d].y", f, f);
        return;
    }
    // Both exponential modes scale the distance first, and mode 3 then squares it: a distance of 4
    // scaled by 0.5 gives 2 in mode 2 and 4 in mode 3.
    out.Line("mul r0.w, r0.w, c[%d].x", f);
    if (fog == 3) out.Line("mul r0.w, r0.w, r0.w");
    out.Line("expp r0.w, r0.w");
    out.Line("rcp oFog, r0.w");
}

// Input registers cannot be written, so the unit normal goes to r5, whatever register N named
// before. r5.w is used up as scratch for the reciprocal length.
void Generator::Renormalise() {
    if (!normals || !renormalise) return;
    out.Line("dp3 r5.w, %s, %s", N, N);
    out.Line("rsq r5.w, r5.w");
    out.Line("mul r5.xyz, %s, r5.w", N);
    N = "r5";
}

// Tangent r4, binormal r2 and normal N; the first light in tangent space.
void Generator::TangentSpace() {
    // The tangent must turn with the normal, so it reuses what SkinWithNormals or the one-weight
    // path left behind: the summed rows in r8-r10, or a0.x. Steps placed between skinning and this
    // one must leave those registers alone.
    if (weights) {
        if (weights == 1)
            out.Line("m3x3 r4.xyz, v13, c[a0.x + %d]", info.bones);
        else
            out.Line("m3x3 r4.xyz, v13, r8");
        if (renormalise) {
            out.Line("dp3 r4.w, r4, r4");
            out.Line("rsq r4.w, r4.w");
            out.Line("mul r4.xyz, r4, r4.w");
        }
        // A value is not less than itself, so this writes 0 without spending a constant register.
        // The cross product below reads r4.w, which m3x3 does not set.
        out.Line("slt r4.w, v13.w, v13.w");
    } else {
        out.Line("mov r4, v13");
    }
    // A blended normal takes its w back from the input; without normals
    // there is none to restore.
    if ((morph || weights) && normals) out.Line("mov %s.w, v3.w", N);
    // The two lines form the cross product of tangent and normal. A tangent of (1, 0, 0) and a
    // normal of (0, 0, 1) give (0, -1, 0).
    out.Line("mul r2, r4.zxyw, %s.yzxw", N);
    out.Line("mad r2, r4.yzxw, %s.zxyw, -r2", N);
    if (renormalise) {
        out.Line("dp3 r2.w, r2, r2");
        out.Line("rsq r2.w, r2.w");
        out.Line("mul r2.xyz, r2, r2.w");
    }
    if (prelit) out.Line("mov oD0, v4");
    TangentLight();
    // Also expresses the two vectors in the effect registers along tangent, binormal and normal,
    // one in oT2 and the other in oT3.
    if (effect == RW_DX_EFFECT_TANGENT_SPACE) {
        const int t = info.effect;
        out.Line("dp3 oT2.x, c[%d], r4", t);
        out.Line("dp3 oT2.y, c[%d], r2", t);
        out.Line("dp3 oT2.z, c[%d], %s", t, N);
        out.Line("dp3 oT3.x, c[%d], r4", t + 1);
        out.Line("dp3 oT3.y, c[%d], r2", t + 1);
        out.Line("dp3 oT3.z, c[%d], %s", t + 1, N);
    }
    // The first output takes the last set and the second takes the first: with two sets oT0 gets
    // v6 and oT1 gets v5, with one set both get v5.
    out.Line("mov oT0.xy, v%u", sets + 4);
    out.Line("mov oT1.xy, v5");
}

// Handles a single light: the first directional, else the first point, else the first spot.
// Further lights in the key add nothing in the tangent modes.
void Generator::TangentLight() {
    const char* scale = nullptr;
    if (directionals) {
        TangentProject("c[5]");
        scale = "w";
    } else if (points || spots) {
        out.Line("add r7.xyz, c[1 + 5].xyz, -%s.xyz", P);
        out.Line("dp3 r7.w, r7, r7");
        out.Line("rsq r7.w, r7.w");
        out.Line("mul r7.xyz, r7, r7.w");
        if (!points) {
            out.Line("dp3 r9.w, r7, c[2 + 5]");
            out.Line("mad r9.w, r9.w, c[3 + 5].x, c[3 + 5].y");
        }
        // r7.w held the reciprocal distance for the normalising above; this turns it back into the
        // distance, which the next line scales and offsets by c5.
        out.Line("rcp r7.w, r7.w");
        out.Line("mad r7.w, r7.w, c[5].x, c[5].y");
        out.Line("max r7.w, r7.w, c[5].w");
        if (!points) out.Line("max r9.w, r9.w, c[5].w");
        TangentProject("r7");
        out.Line("mul r1.xyz, r1, r7.w");
        if (!points) out.Line("mul r1.xyz, r1, r9.w");
        scale = "z";
    }
    // Without a light nothing was projected into r1, so no output is written from it.
    if (!scale) return;
    // With vertex colours oD0 is already taken, so the light vector moves to oD1.
    const char* dest = effect == RW_DX_EFFECT_TANGENT_LIGHT ? "oT2" : prelit ? "oD1" : "oD0";
    out.Line("mad %s.xyz, r1, c[5].%s, c[5].%s", dest, scale, scale);
}

// Takes the vector's components along r4, r2 and N into r1 and makes them unit length. The vector
// must not be in r1 itself, which is overwritten from the first line.
void Generator::TangentProject(const char* vector) {
    out.Line("dp3 r1.x, %s, r4", vector);
    out.Line("dp3 r1.y, %s, r2", vector);
    out.Line("dp3 r1.z, %s, %s", vector, N);
    out.Line("dp3 r1.w, r1, r1");
    out.Line("rsq r1.w, r1.w");
    out.Line("mul r1.xyz, r1, r1.w");
}

void Generator::Lighting() {
    // r11 starts as the ambient colour, plus the vertex colour if there is one. Its w already
    // holds the final alpha before the material colour.
    out.Line(prelit ? "add r11, v4, c[4]" : "mov r11, c[4]");
    // Six lights make one group of four and one of two.
    for (uint32_t first = 0; first < directionals; first += kGroup)
        DirectionalGroup(first, std::min(kGroup, directionals - first));
    // Each group answers where the next begins, because a full group takes nine registers for
    // points and seventeen for spots.
    uint32_t group = firstPoint;
    for (uint32_t first = 0; first < points; first += kGroup)
        group = PointGroup(group, std::min(kGroup, points - first));
    group = firstSpot;
    for (uint32_t first = 0; first < spots; first += kGroup)
        group = SpotGroup(group, std::min(kGroup, spots - first));
    // Without a material colour, the last LightColour call has already written oD0.
    if (materialColour) out.Line("mul oD0, r11, c[%d]", info.materialColour);
}

void Generator::DirectionalGroup(uint32_t first, uint32_t count) {
    const uint32_t base = RW_DX_FIRST_LIGHT_REGISTER + 2 * first;
    for (uint32_t j = 0; j < count; ++j)
        out.Line("dp3 r6.%c, c[%u], %s", kLetters[j], base + 2 * j, N);
    // The direction points away from the light, so a surface facing the light has a negative dot
    // product. The clamp keeps surfaces that face away at 0 instead of subtracting light; c5.w
    // serves as that 0.
    out.Line("max r6.%s, c[5].w, -r6.%s", kSwizzles[count], kSwizzles[count]);
    for (uint32_t j = 0; j < count; ++j) LightColour(base + 2 * j + 1, j);
}

// Answers the next group's register.
uint32_t Generator::PointGroup(uint32_t group, uint32_t count) {
    const char* s = kSwizzles[count];
    for (uint32_t j = 0; j < count; ++j) {
        const char k = kLetters[j];
        // r7 runs from the light to the vertex and is left at full length, so the dot product
        // below carries the distance as a factor.
        out.Line("add r7.xyz, -c[%u].xyz, %s.xyz", group + 1 + 2 * j, P);
        out.Line("dp3 r1.%c, r7, r7", k);
        out.Line("rsq r1.%c, r1.%c", k, k);
        out.Line("dp3 r6.%c, %s, r7", k, N);
    }
    // The attenuation is max(1/R, 1/d) - 1/R, which is 0 beyond the radius. Multiplied by the
    // unnormalised dot product it becomes the cosine times 1 - d/R: with R = 20 and d = 5, 0.2 -
    // 0.05 = 0.15, and 0.15 x 5 = 0.75.
    out.Line("max r8.%s, c[%u].%s, r1.%s", s, group, s, s);
    out.Line("max r6.%s, c[%u].wwww, -r6.%s", s, group + 1, s);
    out.Line("add r8.%s, -c[%u].%s, r8.%s", s, group, s, s);
    out.Line("mul r6.%s, r6.%s, r8.%s", s, s, s);
    for (uint32_t j = 0; j < count; ++j) LightColour(group + 2 + 2 * j, j);
    // One register of reciprocal radii and two for each light.
    return group + 2 * count + 1;
}

uint32_t Generator::SpotGroup(uint32_t group, uint32_t count) {
    const char* s = kSwizzles[count];
    for (uint32_t j = 0; j < count; ++j) {
        const char k = kLetters[j];
        // Each spot has four registers in a row: position, direction, cone terms and colour.
        const uint32_t light = group + 1 + 4 * j;
        out.Line("add r7.xyz, -c[%u].xyz, %s.xyz", light, P);
        out.Line("dp3 r1.%c, r7, r7", k);
        out.Line("rsq r1.%c, r1.%c", k, k);
        out.Line("dp3 r6.%c, %s, r7", k, N);
        // Must follow the dot product with the normal, which needs the full length; the cone test
        // after it needs a unit vector to yield a cosine.
        out.Line("mul r7.xyz, r7.xyz, r1.%c", k);
        out.Line("dp3 r7.w, r7, c[%u]", light + 1);
        out.Line("mad r9.%c, r7.w, c[%u].x, c[%u].y", k, light + 2, light + 2);
    }
    out.Line("max r8.%s, c[%u].%s, r1.%s", s, group, s, s);
    // Outside the cone the term is negative, and unclamped it would take light away from the sum.
    out.Line("max r9.%s, c[%u].wwww, r9.%s", s, group + 1, s);
    out.Line("max r6.%s, c[%u].wwww, -r6.%s", s, group + 1, s);
    out.Line("add r8.%s, -c[%u].%s, r8.%s", s, group, s, s);
    out.Line("mul r6.%s, r6.%s, r8.%s", s, s, s);
    out.Line("mul r6.%s, r6.%s, r9.%s", s, s, s);
    for (uint32_t j = 0; j < count; ++j) LightColour(group + 4 + 4 * j, j);
    return group + 4 * count + 1;
}

// The last light writes the output itself unless a material colour follows.
void Generator::LightColour(uint32_t colour, uint32_t j) {
    --lightsLeft;
    // This form writes all four components, so the alpha in r11.w reaches the output; the light
    // colour's w of 0 leaves it unchanged. The other form touches xyz alone.
    if (lightsLeft == 0 && !materialColour)
        out.Line("mad oD0, c[%u], r6.%c, r11", colour, kLetters[j]);
    else
        out.Line("mad r11.xyz, c[%u].xyz, r6.%s, r11.xyz", colour, kReplicated[j]);
}

// The ambient and vertex colours are the whole result, combined as at the start of Lighting.
void Generator::Unlit() {
    if (materialColour) {
        out.Line(prelit ? "add r11, v4, c[4]" : "mov r11, c[4]");
        out.Line("mul oD0, r11, c[%d]", info.materialColour);
    } else {
        out.Line(prelit ? "add oD0, v4, c[4]" : "mov oD0, c[4]");
    }
}

void Generator::TexOutputs() {
    // The first of the mode's registers, or 255 for a mode without any. The cases that read it
    // must stay within the counts in kEffectRegisters: the projected reflection, for one, uses g
    // to g + 5, which is six.
    const int g = info.effect;
    switch (effect) {
        case RW_DX_EFFECT_PROJECTED:
            Projected(g);
            break;
        case RW_DX_EFFECT_ENVIRONMENT:
            // Without texture coordinates the environment lookup takes the first output; otherwise
            // the base set keeps oT0 and the lookup moves to oT1.
            if (sets == 0) {
                out.Line("dp4 oT0.x, %s, c[%d]", N, g);
                out.Line("dp4 oT0.y, %s, c[%d]", N, g + 1);
            } else {
                out.Line("mov oT0.xy, v5");
                out.Line("dp4 oT1.x, %s, c[%d]", N, g);
                out.Line("dp4 oT1.y, %s, c[%d]", N, g + 1);
            }
            break;
        case RW_DX_EFFECT_PROJECTED_ENVIRONMENT:
            out.Line("dp4 oT2.x, %s, c[%d]", N, g + 2);
            out.Line("dp4 oT2.y, %s, c[%d]", N, g + 3);
            Projected(g);
            break;
        case RW_DX_EFFECT_SECOND_SET:
            out.Line("mov oT0.xy, v6");
            break;
        case RW_DX_EFFECT_DOUBLE_SET:
            out.Line("mov oT0.xy, v5");
            out.Line("mov oT1.xy, v5");
            break;
        case RW_DX_EFFECT_TRANSFORM:
            out.Line("dp4 oT0.x, v5, c[%d]", g);
            out.Line("dp4 oT0.y, v5, c[%d]", g + 1);
            break;
        case RW_DX_EFFECT_TRANSFORM_SECOND:
            out.Line("dp4 oT0.x, v6, c[%d]", g);
            out.Line("dp4 oT0.y, v6, c[%d]", g + 1);
            break;
        case RW_DX_EFFECT_TANGENT_LIGHT:
        case RW_DX_EFFECT_TANGENT_SPACE:
            break;
        case RW_DX_EFFECT_REFLECTION:
            // Must come before the outputs below, which turn the reflected vector in r7 through
            // three matrix rows. The first effect register is the camera position and the rows
            // follow it.
            Reflection(g);
            if (sets == 0) {
                out.Line("dp3 oT0.x, r7, c[%d]", g + 1);
                out.Line("dp3 oT0.y, r7, c[%d]", g + 2);
                out.Line("dp3 oT0.z, r7, c[%d]", g + 3);
            } else {
                out.Line("mov oT0.xy, v5");
                out.Line("dp3 oT1.x, r7, c[%d]", g + 1);
                out.Line("dp3 oT1.y, r7, c[%d]", g + 2);
                out.Line("dp3 oT1.z, r7, c[%d]", g + 3);
            }
            break;
        case RW_DX_EFFECT_PROJECTED_REFLECTION:
            Projected(g);
            // The projection rows occupy the first two registers, so the camera position is the
            // third.
            Reflection(g + 2);
            out.Line("dp3 oT2.x, r7, c[%d]", g + 3);
            out.Line("dp3 oT2.y, r7, c[%d]", g + 4);
            out.Line("dp3 oT2.z, r7, c[%d]", g + 5);
            break;
        default:  // none, and the modes past the table
            for (uint32_t n = 0; n < sets; ++n) out.Line("mov oT%u.xy, v%u", n, n + 5);
            break;
    }
}

// The base coordinates, and beside them the base shifted by the normal
// through two projection rows.
void Generator::Projected(uint32_t g) {
    out.Line("dp3 r9.x, %s, c[%u]", N, g);
    out.Line("dp3 r9.y, %s, c[%u]", N, g + 1);
    out.Line("mov oT0.xy, v5");
    out.Line("add oT1.xy, r9.xy, v5.xy");
}

// r7 = the eye vector from the camera position in register position,
// reflected about the normal.
void Generator::Reflection(uint32_t position) {
    out.Line("add r7.xyz, c[%u].xyz, -%s.xyz", position, P);
    out.Line("dp3 r7.w, r7, r7");
    out.Line("rsq r7.w, r7.w");
    out.Line("mul r7.xyz, r7, r7.w");
    // The result is 2 (V.N) N - V and expects a unit normal. For V = (0.6, 0, 0.8) and N = (0, 0,
    // 1) the dot product is 0.8, doubled 1.6, and r7 becomes (-0.6, 0, 0.8).
    out.Line("dp3 r7.w, r7, %s", N);
    out.Line("add r7.w, r7.w, r7.w");
    out.Line("mad r7, r7.w, %s, -r7", N);
}

// Places the single registers right after the lights, in the order RwDxShaderGen_CountConstants
// adds them up. With full light counts r reaches 133 + 3 = 136 at most, so it fits a byte. Whether
// the key fits the target's registers is not checked here.
RwDxShaderInfo allocate(RwDxShaderKey key, const RwDxShaderTarget& target) {
    RwDxShaderInfo info = RwDxShaderInfo_None();
    uint32_t r = RwDxShaderKey_LightsEnd(key);
    if (key & RW_DX_KEY_MATERIAL_COLOUR) info.materialColour = uint8_t(r++);
    if (RwDxShaderKey_Fog(key) && !target.wFog) info.fog = uint8_t(r++);
    if (key & RW_DX_KEY_MORPH) info.morphWeights = uint8_t(r++);
    const bool skinned = RwDxShaderKey_Weights(key) != 0;
    if (skinned) info.bones = uint8_t(r);
    // One directional light with a material colour puts that colour in c7 and the effect in c8. On
    // a skinned shader with 256 registers, a two-register effect starts at c254.
    const uint32_t extra = RwDxShaderKey_EffectRegisters(RwDxShaderKey_Effect(key));
    if (extra) {
        // Beside bones the effect registers go to the top, out of the palette's way.
        info.effect = uint8_t(skinned ? target.registers - extra : r);
    }
    return info;
}

}  // namespace

RwDxShaderTarget RwDxShaderTarget_FromCaps(const D3DCAPS9& caps) {
    // The low word holds major and minor version, so 0x200 is 2.0.
    const uint32_t version = caps.VertexShaderVersion & 0xFFFF;
    RwDxShaderTarget target = {};
    // A 3.0 device is given a 2.x profile as well: vs_3_0 has to be paired with a 3.0 pixel
    // shader, while these meshes are drawn with none bound.
    if (version >= 0x300)
        target.profile = RW_DX_SHADER_VS_2_X;
    else if (version >= 0x200)
        target.profile =
            caps.VS20Caps.DynamicFlowControlDepth > 0 ? RW_DX_SHADER_VS_2_X : RW_DX_SHADER_VS_2_0;
    else if (version >= 0x100)
        target.profile = RW_DX_SHADER_VS_1_1;
    target.wFog = (caps.RasterCaps & D3DPRASTERCAPS_WFOG) != 0;
    // Capped because a register number has to fit the bytes of RwDxShaderInfo.
    target.registers = uint16_t(std::min(caps.MaxVertexShaderConst, kMaxRegisters));
    return target;
}

// Writes info before checking anything, so it is filled in even when the result is 0.
uint32_t RwDxShaderText_Generate(RwDxShaderKey key, const RwDxShaderTarget& target,
                                 RwDxShaderInfo* info, char* text, uint32_t capacity) {
    *info = allocate(key, target);
    // Keeps the profile within the names in kProfileNames.
    if (target.profile == RW_DX_SHADER_NONE || target.profile > RW_DX_SHADER_VS_2_X) return 0;
    // The key's field can hold up to 7 weights, but a vertex input has four components to take
    // weights and indices from.
    if (RwDxShaderKey_Weights(key) > kMaxWeights || capacity == 0) return 0;
    TextBuffer out(text, capacity);
    Generator(key, target, *info, out).Write();
    return out.Finish();
}
