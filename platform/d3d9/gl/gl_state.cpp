/*
 * Turns the device's numeric states into OpenGL calls. A changed render state is first sorted by
 * what it touches: GL raster state, the choice of program, or values the programs read. Raster
 * states are translated as a whole into a block of GL values and compared with the block sent
 * last, so repeated draws with unchanged states cost no GL calls. Sampler states skip that
 * comparison and are written straight into sampler objects, which stay bound to their units. The
 * raster half depends on being invalidated whenever other code changes the same GL state.
 */
#include "platform/d3d9/gl/gl_state.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace d3d9 {

namespace {

constexpr uint32_t kFillPoint = 1;
constexpr uint32_t kFillWireframe = 2;
constexpr uint32_t kBlendBothSourceAlpha = 12;
constexpr uint32_t kBlendBothInverseSourceAlpha = 13;
// A depth bias is a fraction of the depth range; GL counts it in steps of a 24-bit buffer.
constexpr float kDepthBiasSteps = 16777215.0f;

// Unlisted values, D3DBLEND_ONE among them, become GL_ONE. The two "both" factors also land there,
// and Translate then replaces the result, so this function alone is not enough for a source
// factor.
GLenum BlendFactor(uint32_t blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

// Both APIs list the eight comparisons in the same order, the device from 1 and GL from GL_NEVER,
// so an offset is enough: D3DCMP_LESSEQUAL is 4 and gives GL_NEVER + 3, which is GL_LEQUAL. Values
// outside the range, 0 included, pass everything.
GLenum Compare(uint32_t function) {
    return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? GL_NEVER + (function - 1)
                                                                 : GL_ALWAYS;
}

// The names cross over: GL_INCR and GL_DECR clamp at the ends, so they serve the SAT operations,
// while the plain device operations wrap around and need the _WRAP forms. KEEP and unknown values
// leave the stencil as it is.
GLenum StencilOp(uint32_t op) {
    switch (op) {
        case D3DSTENCILOP_ZERO:
            return GL_ZERO;
        case D3DSTENCILOP_REPLACE:
            return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT:
            return GL_INCR;
        case D3DSTENCILOP_DECRSAT:
            return GL_DECR;
        case D3DSTENCILOP_INVERT:
            return GL_INVERT;
        case D3DSTENCILOP_INCR:
            return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

GLint Wrap(uint32_t address) {
    switch (address) {
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_WRAP:
            return GL_REPEAT;
        default:
            return GL_MIRRORED_REPEAT;  // MIRROR, and MIRRORONCE as near as 3.3 has
    }
}

// GL folds the minify and mip filters into one value. Without a mip filter the result is a plain
// GL_LINEAR or GL_NEAREST, which reads the base level only. Anisotropic counts as linear here
// because its degree is a separate sampler parameter, sent by Set.
GLint MinFilter(uint32_t minify, uint32_t mip) {
    const bool linear = minify == D3DTEXF_LINEAR || minify == D3DTEXF_ANISOTROPIC;
    switch (mip) {
        case D3DTEXF_POINT:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default:
            return linear ? GL_LINEAR : GL_NEAREST;
    }
}

}  // namespace

// The raster group must list every state that GlRaster::Translate reads; one left out would answer
// 0, as if changing it had no effect on drawing.
uint8_t GlState_RenderEffects(D3DRENDERSTATETYPE state) {
    switch (state) {
        case D3DRS_ZENABLE:
        case D3DRS_FILLMODE:
        case D3DRS_ZWRITEENABLE:
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_CULLMODE:
        case D3DRS_ZFUNC:
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_STENCILENABLE:
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
        case D3DRS_STENCILFUNC:
        case D3DRS_STENCILREF:
        case D3DRS_STENCILMASK:
        case D3DRS_STENCILWRITEMASK:
        case D3DRS_SLOPESCALEDEPTHBIAS:
        case D3DRS_DEPTHBIAS:
            return kAffectsRaster;
        // These select which code runs, whereas the next group only feeds numbers to it: the alpha
        // function belongs here, but the alpha reference it compares with is a uniform.
        case D3DRS_SHADEMODE:
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAFUNC:
        case D3DRS_FOGENABLE:
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGVERTEXMODE:
        case D3DRS_LIGHTING:
        case D3DRS_COLORVERTEX:
        case D3DRS_LOCALVIEWER:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_POINTSPRITEENABLE:
        case D3DRS_POINTSCALEENABLE:
            return kAffectsProgram;
        case D3DRS_ALPHAREF:
        case D3DRS_FOGCOLOR:
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_AMBIENT:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSIZE_MAX:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
            return kAffectsUniforms;
        default:
            return 0;
    }
}

// Reads the states and makes no GL calls, so Apply can compare the outcome before sending
// anything. Different device values that mean the same to GL, such as two unknown blend factors,
// compare equal and cause no traffic.
GlRaster::Values GlRaster::Translate(const DeviceStates& states) {
    const auto& rs = states.render;
    Values v{};
    v.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    v.sourceFactor = BlendFactor(rs[D3DRS_SRCBLEND]);
    v.destFactor = BlendFactor(rs[D3DRS_DESTBLEND]);
    // The two legacy "both" factors set source and destination together.
    if (rs[D3DRS_SRCBLEND] == kBlendBothSourceAlpha) {
        v.sourceFactor = GL_SRC_ALPHA;
        v.destFactor = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[D3DRS_SRCBLEND] == kBlendBothInverseSourceAlpha) {
        v.sourceFactor = GL_ONE_MINUS_SRC_ALPHA;
        v.destFactor = GL_SRC_ALPHA;
    }
    // Any nonzero value turns the test on, so D3DZB_USEW behaves as an ordinary depth buffer.
    v.depthTest = rs[D3DRS_ZENABLE] != 0;
    v.depthFunc = Compare(rs[D3DRS_ZFUNC]);
    v.depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    v.stencil = rs[D3DRS_STENCILENABLE] != 0;
    v.stencilFunc = Compare(rs[D3DRS_STENCILFUNC]);
    v.stencilRef = rs[D3DRS_STENCILREF];
    v.stencilMask = rs[D3DRS_STENCILMASK];
    v.stencilWriteMask = rs[D3DRS_STENCILWRITEMASK];
    v.stencilFail = StencilOp(rs[D3DRS_STENCILFAIL]);
    v.stencilDepthFail = StencilOp(rs[D3DRS_STENCILZFAIL]);
    v.stencilPass = StencilOp(rs[D3DRS_STENCILPASS]);
    // Window coordinates keep the device's row order, so its clockwise is GL's
    // counter-clockwise: GL's front faces (counter-clockwise) are the device's clockwise.
    v.cull = rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW;
    // With culling off this is GL_BACK, which has no effect while GL_CULL_FACE is disabled.
    v.cullFace = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
    v.fill = rs[D3DRS_FILLMODE] == kFillPoint       ? GL_POINT
             : rs[D3DRS_FILLMODE] == kFillWireframe ? GL_LINE
                                                    : GL_FILL;
    v.slopeBias = states.RenderFloat(D3DRS_SLOPESCALEDEPTHBIAS);
    v.bias = states.RenderFloat(D3DRS_DEPTHBIAS);
    return v;
}

// Values that share one GL call are tested together, since the call replaces them all: a new
// stencil reference alone resends the function and mask too.
void GlRaster::Apply(const DeviceStates& states) {
    const Values v = Translate(states);
    const Values& o = sent_;
    // True on the first call and after Invalidate, when sent_ says nothing reliable about GL.
    const bool all = !valid_;
    if (all || v.blend != o.blend) (v.blend ? glEnable : glDisable)(GL_BLEND);
    if (all || v.sourceFactor != o.sourceFactor || v.destFactor != o.destFactor)
        glBlendFunc(v.sourceFactor, v.destFactor);
    if (all || v.depthTest != o.depthTest) (v.depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
    if (all || v.depthFunc != o.depthFunc) glDepthFunc(v.depthFunc);
    // The depth mask, like the stencil write mask below, also limits what glClear writes, so a
    // clear that must reach the whole buffer has to change it and then call Invalidate.
    if (all || v.depthWrite != o.depthWrite) glDepthMask(v.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || v.stencil != o.stencil) (v.stencil ? glEnable : glDisable)(GL_STENCIL_TEST);
    if (all || v.stencilFunc != o.stencilFunc || v.stencilRef != o.stencilRef ||
        v.stencilMask != o.stencilMask)
        glStencilFunc(v.stencilFunc, static_cast<GLint>(v.stencilRef), v.stencilMask);
    if (all || v.stencilFail != o.stencilFail || v.stencilDepthFail != o.stencilDepthFail ||
        v.stencilPass != o.stencilPass)
        glStencilOp(v.stencilFail, v.stencilDepthFail, v.stencilPass);
    if (all || v.stencilWriteMask != o.stencilWriteMask) glStencilMask(v.stencilWriteMask);
    if (all || v.cull != o.cull) (v.cull ? glEnable : glDisable)(GL_CULL_FACE);
    if (all || v.cullFace != o.cullFace) glCullFace(v.cullFace);
    if (all || v.fill != o.fill) glPolygonMode(GL_FRONT_AND_BACK, v.fill);
    if (all || v.slopeBias != o.slopeBias || v.bias != o.bias) {
        const bool offset = v.slopeBias != 0.0f || v.bias != 0.0f;
        // GL has a separate offset switch for filled, line and point polygons. Switching all three
        // keeps the bias working whichever fill mode is set, with no need to resend it when the
        // fill mode changes.
        for (GLenum mode :
             {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
            (offset ? glEnable : glDisable)(mode);
        // A device bias of 0.0001 becomes about 1678 steps. The slope factor has the same meaning
        // in both APIs and goes through unscaled.
        glPolygonOffset(v.slopeBias, v.bias * kDepthBiasSteps);
    }
    sent_ = v;
    valid_ = true;
}

// The first name stays 0 until Create has run, so an object that was never created makes no GL
// call. Otherwise the GL context must still be current here.
GlSamplers::~GlSamplers() {
    if (names_[0] != 0) glDeleteSamplers(static_cast<GLsizei>(names_.size()), names_.data());
}

// Must run once, with a context current, before Set or SetAll, which need real sampler names. The
// bindings are made only here: later parameter changes reach the bound objects without binding
// them again.
void GlSamplers::Create(bool anisotropy) {
    anisotropy_ = anisotropy;
    glGenSamplers(static_cast<GLsizei>(names_.size()), names_.data());
    for (uint32_t unit = 0; unit < names_.size(); ++unit) glBindSampler(unit, names_[unit]);
}

void GlSamplers::SetAll(const DeviceStates& states) {
    for (uint32_t sampler = 0; sampler < names_.size(); ++sampler) Set(sampler, states);
}

// Rewrites all parameters of one sampler, whichever state changed. The index is not checked and
// must be below kSamplerCount.
void GlSamplers::Set(uint32_t sampler, const DeviceStates& states) {
    const auto& values = states.sampler[sampler];
    const GLuint name = names_[sampler];
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, Wrap(values[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, Wrap(values[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, Wrap(values[D3DSAMP_ADDRESSW]));
    // The colour is packed as ARGB, alpha in the top byte, while GL wants RGBA floats: 0x80FF0000
    // becomes 1, 0, 0 and about 0.502.
    const uint32_t border = values[D3DSAMP_BORDERCOLOR];
    const GLfloat colour[4] = {(border >> 16 & 0xFF) / 255.0f, (border >> 8 & 0xFF) / 255.0f,
                               (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, colour);
    const uint32_t magnify = values[D3DSAMP_MAGFILTER];
    // Magnification never uses mip levels, so GL accepts only these two filters.
    glSamplerParameteri(
        name, GL_TEXTURE_MAG_FILTER,
        magnify == D3DTEXF_LINEAR || magnify == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER,
                        MinFilter(values[D3DSAMP_MINFILTER], values[D3DSAMP_MIPFILTER]));
    // Without the anisotropy extension the parameter below is an invalid enum to GL.
    if (!anisotropy_) return;
    const bool anisotropic =
        values[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || magnify == D3DTEXF_ANISOTROPIC;
    // A degree of 1 is sent even when neither filter is anisotropic, to undo a higher one left
    // from before. A requested 0 becomes 1, and 20 becomes 16.
    const uint32_t degree = anisotropic ? std::clamp(values[D3DSAMP_MAXANISOTROPY], 1u, 16u) : 1u;
    glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(degree));
}

}  // namespace d3d9
