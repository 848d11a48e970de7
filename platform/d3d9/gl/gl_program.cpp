/*
 * Supplies the GLSL text that generated shaders have in common, links vertex and fragment sources
 * into a program and keeps its uniforms current. The preludes open each source and define
 * d3d_position and d3d_finish for the generated code to call. GlProgram_Link then looks up the
 * uniform locations once, and GlProgram_Upload sends the groups whose version differs from the one
 * the program last received. Uploads go to the program in use, so the one passed to
 * GlProgram_Upload must be current; linking leaves the new program current.
 */
#include "platform/d3d9/gl/gl_program.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <utility>

namespace d3d9 {

namespace {

// Ties a GLSL name to the group whose version decides when the value is sent again.
struct UniformInfo {
    const char* name;
    GlUniformGroup group;
};

// Indexed by GlUniform, so the rows must stand in the order of that enum. A new uniform needs its
// enum value, a row here and a case in UploadOne.
constexpr UniformInfo kUniforms[kUniformCount] = {
    {"u_worldView", GlUniformGroup::Transform},
    {"u_projection", GlUniformGroup::Transform},
    {"u_normalMatrix", GlUniformGroup::Transform},
    {"u_materialDiffuse", GlUniformGroup::Lighting},
    {"u_materialAmbient", GlUniformGroup::Lighting},
    {"u_materialEmissive", GlUniformGroup::Lighting},
    {"u_ambient", GlUniformGroup::Lighting},
    {"u_lightDiffuse", GlUniformGroup::Lighting},
    {"u_lightAmbient", GlUniformGroup::Lighting},
    {"u_lightPosition", GlUniformGroup::Lighting},
    {"u_lightDirection", GlUniformGroup::Lighting},
    {"u_lightAttenuation", GlUniformGroup::Lighting},
    {"u_lightSpot", GlUniformGroup::Lighting},
    {"u_fog", GlUniformGroup::Fog},
    {"u_fogColor", GlUniformGroup::Fog},
    {"u_textureFactor", GlUniformGroup::Factor},
    {"u_alphaRef", GlUniformGroup::Factor},
    {"u_textureMatrix", GlUniformGroup::TextureMatrix},
    {"u_point", GlUniformGroup::Point},
    {"u_pointScale", GlUniformGroup::Point},
    {"u_viewport", GlUniformGroup::Viewport},
    {"u_pixel", GlUniformGroup::Viewport},
    {"u_pixelConstants", GlUniformGroup::PixelConstants},
    {"u_packedInputs", GlUniformGroup::PackedInputs},
};

// Array uniforms go up at full length even when the shader uses fewer elements; GL ignores those
// past the end of the active array.
void UploadOne(GlUniform uniform, GLint at, const GlUniformValues& v) {
    constexpr GLsizei kLights = kGlMostLights;
    switch (uniform) {
        case kUniformWorldView:
            // GL_FALSE makes GL read the floats column by column, so a matrix stored by rows for
            // row vectors works on column vectors without being transposed.
            glUniformMatrix4fv(at, 1, GL_FALSE, v.worldView);
            break;
        case kUniformProjection:
            glUniformMatrix4fv(at, 1, GL_FALSE, v.projection);
            break;
        case kUniformNormalMatrix:
            glUniformMatrix3fv(at, 1, GL_FALSE, v.normalMatrix);
            break;
        case kUniformMaterialDiffuse:
            glUniform4fv(at, 1, v.materialDiffuse);
            break;
        case kUniformMaterialAmbient:
            glUniform4fv(at, 1, v.materialAmbient);
            break;
        case kUniformMaterialEmissive:
            glUniform4fv(at, 1, v.materialEmissive);
            break;
        case kUniformAmbient:
            glUniform4fv(at, 1, v.ambient);
            break;
        case kUniformLightDiffuse:
            glUniform4fv(at, kLights, v.lightDiffuse[0]);
            break;
        case kUniformLightAmbient:
            glUniform4fv(at, kLights, v.lightAmbient[0]);
            break;
        case kUniformLightPosition:
            glUniform4fv(at, kLights, v.lightPosition[0]);
            break;
        case kUniformLightDirection:
            glUniform4fv(at, kLights, v.lightDirection[0]);
            break;
        case kUniformLightAttenuation:
            glUniform4fv(at, kLights, v.lightAttenuation[0]);
            break;
        case kUniformLightSpot:
            glUniform4fv(at, kLights, v.lightSpot[0]);
            break;
        case kUniformFog:
            glUniform4fv(at, 1, v.fog);
            break;
        case kUniformFogColor:
            glUniform4fv(at, 1, v.fogColor);
            break;
        case kUniformTextureFactor:
            glUniform4fv(at, 1, v.textureFactor);
            break;
        case kUniformAlphaRef:
            glUniform1f(at, v.alphaRef);
            break;
        case kUniformTextureMatrix:
            glUniformMatrix4fv(at, kTextureStageCount, GL_FALSE, v.textureMatrix[0]);
            break;
        case kUniformPoint:
            glUniform4fv(at, 1, v.point);
            break;
        case kUniformPointScale:
            glUniform4fv(at, 1, v.pointScale);
            break;
        case kUniformViewport:
            glUniform4fv(at, 1, v.viewport);
            break;
        case kUniformPixel:
            glUniform4fv(at, 1, v.pixel);
            break;
        case kUniformPixelConstants:
            glUniform4fv(at, kGlPixelConstants, v.pixelConstants[0]);
            break;
        case kUniformPackedInputs:
            glUniform1i(at, v.packedInputs);
            break;
        default:
            break;
    }
}

// Returns 0 on failure, after printing the log together with the source, since generated text
// exists in no file to look up. The caller owns the shader returned.
GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "OpenGL device: a generated shader does not compile:\n%s\n%s\n", log,
                 text);
    glDeleteShader(shader);
    return 0;
}

// The expressions use the local `a` that d3d_finish declares on a 0 to 255 scale, so u_alphaRef
// must be on that scale too. Equality is dependable because `a` is a whole number.
const char* AlphaComparison(uint8_t function) {
    switch (function) {
        case D3DCMP_NEVER:
            return "false";
        case D3DCMP_LESS:
            return "a < u_alphaRef";
        case D3DCMP_EQUAL:
            return "a == u_alphaRef";
        case D3DCMP_LESSEQUAL:
            return "a <= u_alphaRef";
        case D3DCMP_GREATER:
            return "a > u_alphaRef";
        case D3DCMP_NOTEQUAL:
            return "a != u_alphaRef";
        case D3DCMP_GREATEREQUAL:
            return "a >= u_alphaRef";
        default:
            return "true";
    }
}

// Both stages take their declarations from here so that names and types match. `flat` must be the
// same for the two stages of a program; it affects the colours only, while coordinates and fog
// stay interpolated.
std::string Varyings(bool flat, const char* direction) {
    const std::string colour = std::string(flat ? "flat " : "") + direction + " vec4 ";
    return colour + "v_color0;\n" + colour + "v_color1;\n" + direction + " vec4 v_tex[8];\n" +
           direction + " float v_fog;\n";
}

}  // namespace

// Has to come first in the source, as #version may follow only comments and white space. The
// u_pixel offsets are multiplied by w so that they survive the perspective division as a constant
// shift. With w = 1 and no offset, y = 1 becomes -1, and z = 0 and 1 become -1 and 1.
std::string GlProgram_VertexPrelude(bool flat) {
    // The device's clip space has y up and z in [0, w]; its window rows run down from
    // the top. GL draws row 0 of the device in row 0 of the framebuffer (y turned over),
    // with z moved to [-w, w] and pixel centres half a pixel along, where the device
    // puts them.
    return "#version 330 core\n" + Varyings(flat, "out") +
           "uniform vec4 u_pixel;\n"
           "void d3d_position(vec4 p) {\n"
           "    gl_Position = vec4(p.x + p.w * u_pixel.x, p.w * u_pixel.y - p.y,\n"
           "                       2.0 * p.z - p.w, p.w);\n"
           "}\n";
}

// Gives a GLSL expression with `distance` pasted in as text, so pass a plain name or a bracketed
// term. The shader must declare u_fog: x start, y end, z density. The result is not clamped: from
// 10 to 50, distance 20 gives 30 / 40 = 0.75, but 60 gives -0.25.
std::string GlProgram_FogFactor(uint32_t function, const char* distance) {
    const std::string d = distance;
    switch (function) {
        case D3DFOG_EXP:
            return "exp(-u_fog.z * " + d + ")";
        case D3DFOG_EXP2:
            return "exp(-(u_fog.z * " + d + ") * (u_fog.z * " + d + "))";
        case D3DFOG_LINEAR:
            return "(u_fog.y - " + d + ") / (u_fog.y - u_fog.x)";
        default:
            return "1.0";
    }
}

std::string GlProgram_FragmentPrelude(bool flat, uint8_t fog, uint8_t alphaFunc) {
    std::string text = "#version 330 core\n" + Varyings(flat, "in") +
                       "out vec4 o_color;\n"
                       "uniform vec4 u_fog;\n"
                       "uniform vec4 u_fogColor;\n"
                       "uniform float u_alphaRef;\n"
                       "void d3d_finish(vec4 c) {\n";
    // The vertex shader must have written v_fog for this mode.
    if (fog == kFogVertex) {
        text += "    float f = v_fog;\n";
    } else if (fog != kFogNone) {
        // Table fog by the eye distance: w, or the depth for a projection without w.
        text += "    float d = u_fog.w > 0.5 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;\n";
        // Whatever is neither of the exponential table modes is treated as linear.
        const uint32_t function = fog == kFogTableExp    ? D3DFOG_EXP
                                  : fog == kFogTableExp2 ? D3DFOG_EXP2
                                                         : D3DFOG_LINEAR;
        text += "    float f = " + GlProgram_FogFactor(function, "d") + ";\n";
    }
    // A factor of 1 keeps the colour and 0 gives pure fog. Alpha is left alone, so the alpha test
    // below sees the shader's own value.
    if (fog != kFogNone) text += "    c.rgb = mix(u_fogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));\n";
    if (alphaFunc != 0 && alphaFunc != D3DCMP_ALWAYS) {
        // The test compares 8-bit values, as the device does.
        text += "    float a = floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // Discards when the comparison fails. Alpha 0.5 becomes floor(128.0) = 128, which passes
        // GREATEREQUAL against 128 but not GREATER.
        text += std::string("    if (!(") + AlphaComparison(alphaFunc) + ")) discard;\n";
    }
    return text + "    o_color = c;\n}\n";
}

// `program` is written only on success. Its old name is overwritten, not deleted, so a program it
// already holds has to go through GlProgram_Delete first.
bool GlProgram_Link(const std::string& vertex, const std::string& fragment,
                    std::vector<GlProgramInput> inputs, GlProgram* program) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    // The fragment shader is skipped when the vertex shader fails, so fs == 0 covers both
    // failures; glDeleteShader ignores 0.
    const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glLinkProgram(name);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL device: a generated program does not link:\n%s\n", log);
        glDeleteProgram(name);
        return false;
    }
    program->name = name;
    program->inputs = std::move(inputs);
    // Version 0 means nothing sent yet. A group still at 0 in the values is therefore not uploaded
    // and keeps GL's initial zeros.
    program->versions.fill(0);
    for (size_t i = 0; i < kUniformCount; ++i)
        program->locations[i] = glGetUniformLocation(name, kUniforms[i].name);
    // glUniform1i acts on the program in use, so this must precede the sampler setup.
    glUseProgram(name);
    // Sampler n reads texture unit n for the life of the program; samplers the shader does not use
    // have no location and are skipped.
    for (GLint unit = 0; unit < static_cast<GLint>(kTextureStageCount); ++unit) {
        const std::string sampler = "u_sampler" + std::to_string(unit);
        const GLint at = glGetUniformLocation(name, sampler.c_str());
        if (at >= 0) glUniform1i(at, unit);
    }
    const GLuint block = glGetUniformBlockIndex(name, "VertexConstants");
    // Only programs that use the constant block have an index for it.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(name, block, kGlVertexConstantBinding);
    return true;
}

// Clearing the name makes a second call harmless.
void GlProgram_Delete(GlProgram& program) {
    if (program.name != 0) glDeleteProgram(program.name);
    program.name = 0;
}

// Uniform values belong to each program, hence a set of versions per program against the shared
// values. With 3 here and 5 in the values, the group is sent and 5 recorded; the next call skips
// it.
void GlProgram_Upload(GlProgram& program, const GlUniformValues& values) {
    for (size_t group = 0; group < kGlUniformGroupCount; ++group) {
        if (program.versions[group] == values.versions[group]) continue;
        program.versions[group] = values.versions[group];
        for (size_t i = 0; i < kUniformCount; ++i) {
            // The location is -1 for a uniform this program does not use.
            if (static_cast<size_t>(kUniforms[i].group) == group && program.locations[i] >= 0)
                UploadOne(static_cast<GlUniform>(i), program.locations[i], values);
        }
    }
}

}  // namespace d3d9
