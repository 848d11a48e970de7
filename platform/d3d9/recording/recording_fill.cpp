/*
 * Draws triangles in software into a surface held in memory. Fill_Draw fetches three corners per
 * triangle, clips and projects those in clip space, and passes the resulting fan to TriangleFill,
 * which finds the covered pixels, combines diffuse colour with a nearest texel, and applies the
 * alpha test and blending; there is no depth test. The two layout functions tell it beforehand
 * where a vertex keeps its fields, and TexelCache keeps decoded textures between draws that share
 * it. Fill_Covers uses the same corner fetching to recognise a draw that overwrites a whole
 * target. Colours travel as floats in a, r, g, b order.
 */
#include "platform/d3d9/recording/recording_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/d3d9/dxt_codec.h"
#include "platform/d3d9/format_info.h"
#include "platform/d3d9/pixel_codec.h"

namespace d3d9 {

namespace {

constexpr int32_t kAbsent = RasterLayout::kAbsent;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// A corner after the vertex stage: clip-space position (or pixels and w 1 for
// screen-space vertices), colour channels a, r, g, b in 0..1 and texture coordinates.
struct Corner {
    float x, y, z, w;
    std::array<float, 4> argb;
    float u, v;
};

// Mixes all fields in a straight line, w included, which is right only before the division by w;
// ClipBy therefore has to run ahead of the projection in ToPixels.
Corner Lerp(const Corner& a, const Corner& b, float t) {
    Corner out;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.z = a.z + (b.z - a.z) * t;
    out.w = a.w + (b.w - a.w) * t;
    for (size_t k = 0; k < 4; ++k) out.argb[k] = a.argb[k] + (b.argb[k] - a.argb[k]) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    return out;
}

// Alpha comes first, so index 0 is alpha throughout: 0x80FF0000 gives about 0.502, 1, 0, 0.
std::array<float, 4> Channels(uint32_t argb) {
    return {float(argb >> 24 & 0xFF) / 255.0f, float(argb >> 16 & 0xFF) / 255.0f,
            float(argb >> 8 & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f};
}

// Undoes Channels. Values are clamped first, so a blend sum above 1 cannot spill into the next
// channel, and adding 0.5 rounds to nearest: 0.5 becomes 128.
uint32_t Pack(const std::array<float, 4>& argb) {
    uint32_t out = 0;
    for (size_t k = 0; k < 4; ++k)
        out |= uint32_t(std::clamp(argb[k], 0.0f, 1.0f) * 255.0f + 0.5f) << (24 - 8 * k);
    return out;
}

// Copied bytewise because a vertex offset or stride need not be a multiple of four.
float ReadFloat(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The vertex number must already have passed VertexOf, as nothing is checked against the buffer
// here.
Corner ReadCorner(const FillDraw& draw, uint32_t vertex) {
    const uint8_t* p = draw.vertices + size_t{draw.stride} * vertex;
    const RasterLayout& layout = draw.layout;
    Corner c{};
    const float px = ReadFloat(p + layout.position), py = ReadFloat(p + layout.position + 4);
    const float pz = ReadFloat(p + layout.position + 8);
    if (layout.screenSpace) {
        // The fourth value of a screen-space position is not read. With w at 1 for all corners,
        // Planes interpolates linearly across the screen.
        c.x = px, c.y = py, c.z = pz, c.w = 1.0f;
    } else {
        const std::array<float, 16>& m = draw.toClip;
        // The position is a row vector times the matrix, so the translation sits in elements 12 to
        // 14.
        c.x = px * m[0] + py * m[4] + pz * m[8] + m[12];
        c.y = px * m[1] + py * m[5] + pz * m[9] + m[13];
        c.z = px * m[2] + py * m[6] + pz * m[10] + m[14];
        c.w = px * m[3] + py * m[7] + pz * m[11] + m[15];
    }
    uint32_t colour = kOpaqueWhite;
    // The material colour wins over the vertex's own; with neither, the corner is opaque white,
    // which leaves a texel unchanged when multiplied.
    if (draw.rules.materialColour)
        colour = draw.rules.material;
    else if (layout.colour != kAbsent)
        std::memcpy(&colour, p + layout.colour, sizeof colour);
    c.argb = Channels(colour);
    // Without coordinates u and v keep the zeros from the initialiser, so the whole triangle
    // samples one texel.
    if (layout.uv != kAbsent) c.u = ReadFloat(p + layout.uv), c.v = ReadFloat(p + layout.uv + 4);
    return c;
}

// The vertex number of the draw's nth corner; false past what the draw holds.
bool VertexOf(const FillDraw& draw, uint32_t n, uint32_t* vertex) {
    if (draw.indices == nullptr) {
        *vertex = n;
    } else {
        if (n >= draw.indexCount) return false;
        uint32_t index = 0;
        if (draw.indexBytes == 4) {
            std::memcpy(&index, draw.indices + size_t{n} * 4, 4);
        } else {
            uint16_t narrow = 0;
            std::memcpy(&narrow, draw.indices + size_t{n} * 2, 2);
            index = narrow;
        }
        // Vertices start at indexBase, so index 105 with base 100 is vertex 5. A smaller index is
        // refused before the subtraction, which would wrap to a huge number.
        if (index < draw.indexBase) return false;
        *vertex = index - draw.indexBase;
    }
    // This is the one bound for draws without indices, and it also catches an index past the last
    // vertex.
    return *vertex < draw.vertexCount;
}

// Corner numbers of triangle i, in an order keeping one winding along a strip.
bool TriangleCorners(D3DPRIMITIVETYPE type, uint32_t i, std::array<uint32_t, 3>* n) {
    switch (type) {
        case D3DPT_TRIANGLELIST:
            *n = {3 * i, 3 * i + 1, 3 * i + 2};
            return true;
        // Odd triangles swap their first two corners: triangle 1 is 2, 1, 3. Without the swap
        // every second triangle would have the opposite winding and be culled wrongly.
        case D3DPT_TRIANGLESTRIP:
            *n = i % 2 == 0 ? std::array<uint32_t, 3>{i, i + 1, i + 2}
                            : std::array<uint32_t, 3>{i + 1, i, i + 2};
            return true;
        case D3DPT_TRIANGLEFAN:
            *n = {0, i + 1, i + 2};
            return true;
        // Points and lines are not filled; Fill_Draw gives up on the draw when it sees this.
        default:
            return false;
    }
}

// The polygon's part on the side of the plane where distance() >= 0.
template <class Distance>
std::vector<Corner> ClipBy(const std::vector<Corner>& polygon, Distance distance) {
    // Walks the edges in order, keeping corners on the inner side and adding a new one where an
    // edge crosses the plane. Cutting off one corner of a triangle thus leaves four. An empty
    // polygon skips the loop, so the modulo never sees size zero.
    std::vector<Corner> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner& a = polygon[i];
        const Corner& b = polygon[(i + 1) % polygon.size()];
        const float da = distance(a), db = distance(b);
        if (da >= 0.0f) out.push_back(a);
        // The signs differ here, so the divisor cannot be zero. Distances 3 and -1 give t = 0.75,
        // three quarters of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(Lerp(a, b, da / (da - db)));
    }
    return out;
}

bool AlphaPasses(uint32_t func, uint32_t alpha, uint32_t ref) {
    switch (func) {
        case D3DCMP_NEVER:
            return false;
        case D3DCMP_LESS:
            return alpha < ref;
        case D3DCMP_EQUAL:
            return alpha == ref;
        case D3DCMP_LESSEQUAL:
            return alpha <= ref;
        case D3DCMP_GREATER:
            return alpha > ref;
        case D3DCMP_NOTEQUAL:
            return alpha != ref;
        case D3DCMP_GREATEREQUAL:
            return alpha >= ref;
        // D3DCMP_ALWAYS ends up here, along with values outside the enumeration.
        default:
            return true;
    }
}

// A texture coordinate to a texel column or row under the address mode.
uint32_t Address(float t, uint32_t size, uint32_t mode) {
    const float scaled = std::floor(t * float(size));
    // A NaN or infinite coordinate has no defined conversion to an integer, so it takes texel 0.
    if (!std::isfinite(scaled)) return 0;
    if (mode == D3DTADDRESS_WRAP) {
        // With size 4, t = 1.25 scales to 5 and wraps to 1, while t = -0.25 scales to -1 and wraps
        // to 3. The limits on the next line hold the result inside the texture should the float
        // arithmetic round past an end.
        const float wrapped = scaled - std::floor(scaled / float(size)) * float(size);
        return std::min(size - 1, uint32_t(std::max(0.0f, wrapped)));
    }
    // Every mode other than wrap clamps to the edge texels. Clamping happens while still in float,
    // since a negative float must not be converted to an unsigned number.
    return uint32_t(std::clamp(scaled, 0.0f, float(size - 1)));
}

// Works on one channel at a time, so the colour factors use that channel's value and the alpha
// factors the pixel's alpha. D3DBLEND_ONE takes the default.
float BlendFactor(uint32_t factor, float source, float sourceAlpha, float dest, float destAlpha) {
    switch (factor) {
        case D3DBLEND_ZERO:
            return 0.0f;
        case D3DBLEND_SRCCOLOR:
            return source;
        case D3DBLEND_INVSRCCOLOR:
            return 1.0f - source;
        case D3DBLEND_SRCALPHA:
            return sourceAlpha;
        case D3DBLEND_INVSRCALPHA:
            return 1.0f - sourceAlpha;
        case D3DBLEND_DESTALPHA:
            return destAlpha;
        case D3DBLEND_INVDESTALPHA:
            return 1.0f - destAlpha;
        case D3DBLEND_DESTCOLOR:
            return dest;
        case D3DBLEND_INVDESTCOLOR:
            return 1.0f - dest;
        default:
            return 1.0f;
    }
}

// Stage 0 of the texture blend for one channel (0 alpha, 1-3 colour).
class StageZero {
public:
    // Only a reference is kept, so the rules must outlive the stage; TriangleFill passes those of
    // the draw it refers to itself.
    explicit StageZero(const RasterPixelRules& rules) : rules_(rules) {}

    std::array<float, 4> Combine(const std::array<float, 4>& diffuse,
                                 const std::array<float, 4>& texel) const {
        std::array<float, 4> out;
        const bool colourOff = rules_.colourOp == D3DTOP_DISABLE;
        for (size_t k = 0; k < 4; ++k) {
            const bool alpha = k == 0;
            const uint32_t op = alpha ? rules_.alphaOp : rules_.colourOp;
            // A disabled colour operation switches off the whole stage, alpha included, and
            // diffuse passes through. A disabled alpha operation affects alpha alone.
            if (colourOff || op == D3DTOP_DISABLE) {
                out[k] = diffuse[k];
                continue;
            }
            const float a = Arg(alpha ? rules_.alphaArg1 : rules_.colourArg1, k, diffuse, texel);
            const float b = Arg(alpha ? rules_.alphaArg2 : rules_.colourArg2, k, diffuse, texel);
            out[k] = Operate(op, a, b);
        }
        return out;
    }

private:
    float Arg(uint32_t arg, size_t k, const std::array<float, 4>& diffuse,
              const std::array<float, 4>& texel) const {
        // Alpha replicate makes each colour channel read the source's alpha instead of its own
        // value.
        const size_t channel = arg & D3DTA_ALPHAREPLICATE ? 0 : k;
        float value = 1.0f;
        // The low four bits choose the source; the replicate and complement flags lie above them
        // and must be masked off. Current equals diffuse because no stage runs before this one.
        switch (arg & 0xF) {
            case D3DTA_DIFFUSE:
            case D3DTA_CURRENT:
                value = diffuse[channel];
                break;
            case D3DTA_TEXTURE:
                value = texel[channel];
                break;
            case D3DTA_TFACTOR:
                value = Channels(rules_.factor)[channel];
                break;
            // Corners carry no specular colour, so it reads as opaque black.
            case D3DTA_SPECULAR:
                value = channel == 0 ? 1.0f : 0.0f;
                break;
            default:
                break;
        }
        // The complement comes last, after the channel has been chosen: 0.25 becomes 0.75.
        return arg & D3DTA_COMPLEMENT ? 1.0f - value : value;
    }

    // Operations that can exceed 1 are capped: 0.8 and 0.9 under MODULATE2X make 1.44 and yield 1.
    // D3DTOP_MODULATE is handled by the default, and a product of two values in 0..1 needs no cap.
    static float Operate(uint32_t op, float a, float b) {
        switch (op) {
            case D3DTOP_SELECTARG1:
                return a;
            case D3DTOP_SELECTARG2:
                return b;
            case D3DTOP_MODULATE2X:
                return std::min(1.0f, 2.0f * a * b);
            case D3DTOP_MODULATE4X:
                return std::min(1.0f, 4.0f * a * b);
            case D3DTOP_ADD:
                return std::min(1.0f, a + b);
            default:
                return a * b;
        }
    }

    const RasterPixelRules& rules_;
};

// What a pixel interpolates.
struct Attributes {
    std::array<float, 4> argb;
    float u, v;
};

// The corners' attributes over w, and 1 / w, as planes over the screen: a pixel's
// values are perspective-correct after one division.
class Planes {
public:
    // The area must be the one Edge gives for a, b, c, sign included, and not zero, because the
    // slopes are divided by it.
    Planes(const Corner& a, const Corner& b, const Corner& c, float area) {
        const std::array<const Corner*, 3> corners = {&a, &b, &c};
        std::array<std::array<float, kCount>, 3> values;
        for (size_t i = 0; i < 3; ++i) {
            const Corner& k = *corners[i];
            // Attributes do not run linearly across the screen under perspective, but attributes
            // over w do, and so does 1 / w. That is why every value is multiplied by q before the
            // slopes are taken.
            const float q = 1.0f / k.w;
            values[i] = {q,       k.argb[0] * q, k.argb[1] * q, k.argb[2] * q, k.argb[3] * q,
                         k.u * q, k.v * q};
        }
        originX_ = a.x, originY_ = a.y;
        for (size_t n = 0; n < kCount; ++n) {
            const float db = values[1][n] - values[0][n], dc = values[2][n] - values[0][n];
            // Solves for the slopes that reproduce the values at b and c. For corners (0,0),
            // (10,0), (0,10) the area is 100; a value of 1 at b and 0 at the others gives dx 0.1
            // and dy 0.
            dx_[n] = (db * (c.y - a.y) - dc * (b.y - a.y)) / area;
            dy_[n] = (dc * (b.x - a.x) - db * (c.x - a.x)) / area;
            at_[n] = values[0][n];
        }
    }

    Attributes At(float x, float y) const {
        std::array<float, kCount> v;
        for (size_t n = 0; n < kCount; ++n)
            v[n] = at_[n] + dx_[n] * (x - originX_) + dy_[n] * (y - originY_);
        // Slot 0 holds the interpolated 1 / w, so its inverse brings the other slots back to plain
        // values. A zero there gives zero attributes instead of infinities.
        const float w = v[0] != 0.0f ? 1.0f / v[0] : 0.0f;
        return {{v[1] * w, v[2] * w, v[3] * w, v[4] * w}, v[5] * w, v[6] * w};
    }

private:
    static constexpr size_t kCount = 7;
    float originX_, originY_;
    std::array<float, kCount> dx_, dy_, at_;
};

// Twice the signed area of from, to and the point: (0,0) to (10,0) with (0,10) gives 100. Zero
// means the point lies on the line, and the sign tells the side.
float Edge(const Corner& from, const Corner& to, float x, float y) {
    return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
}

// Screen y runs down: a positive area winds clockwise.
bool Culled(uint32_t cull, float area) {
    if (cull == D3DCULL_CW) return area > 0.0f;
    if (cull == D3DCULL_CCW) return area < 0.0f;
    // Any other cull value keeps both windings.
    return false;
}

// Writes one draw's triangles, already in pixels, into the target.
class TriangleFill {
public:
    TriangleFill(MemSurface& target, const FillDraw& draw, TexelCache& cache)
        : target_(target),
          draw_(draw),
          stage_(draw.rules),
          targetBytes_(Format_Info(target.Shape().format).bitsPerPixel / 8u),
          texels_(draw.texels ? &cache.Texels(*draw.texels) : nullptr) {
        const D3DVIEWPORT9& view = draw.viewport;
        const SurfaceShape& shape = target.Shape();
        // These bounds are the viewport cut to the target, and they alone keep Write inside the
        // surface's memory. Right and bottom are exclusive.
        left_ = int32_t(std::min(view.X, shape.width));
        top_ = int32_t(std::min(view.Y, shape.height));
        // Added in 64 bits because X 100 with Width 0xFFFFFFFF would wrap to 99 in 32 and shrink
        // the area to nothing.
        right_ = int32_t(std::min(uint64_t{view.X} + view.Width, uint64_t{shape.width}));
        bottom_ = int32_t(std::min(uint64_t{view.Y} + view.Height, uint64_t{shape.height}));
    }

    // Pixels the triangle's (corners in pixels, w kept for perspective) covers under the
    // top-left rule, unless its winding is culled.
    void Triangle(const Corner& a, const Corner& b, const Corner& c) {
        const float area = Edge(a, b, c.x, c.y);
        // Planes divides by the area, so zero and non-finite ones have to stop here.
        if (area == 0.0f || !std::isfinite(area) || Culled(draw_.rules.cull, area)) return;
        const int32_t x0 = std::max(left_, Floor(std::min({a.x, b.x, c.x})));
        // One past the last column touched: a triangle from 2.3 to 5.7 scans columns 2 to 5, with
        // x1 at 6.
        const int32_t x1 = std::min(right_, Floor(std::max({a.x, b.x, c.x})) + 1);
        const int32_t y0 = std::max(top_, Floor(std::min({a.y, b.y, c.y})));
        const int32_t y1 = std::min(bottom_, Floor(std::max({a.y, b.y, c.y})) + 1);
        // Multiplying by the sign makes the weights positive inside for either winding, so one
        // test serves both.
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        const Planes planes(a, b, c, area);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                // Pixels are sampled at their centres, half a pixel in from the corner.
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float wa = sign * Edge(b, c, px, py), wb = sign * Edge(c, a, px, py);
                const float wc = sign * Edge(a, b, px, py);
                if (!Inside(wa, b, c, sign) || !Inside(wb, c, a, sign) || !Inside(wc, a, b, sign))
                    continue;
                Shade(x, y, planes.At(px, py));
            }
    }

private:
    static int32_t Floor(float value) {
        // Clamped before the cast, since a float outside the integer's range has no defined
        // conversion.
        return int32_t(std::clamp(std::floor(value), -1.0e6f, 1.0e6f));
    }

    // On an edge, only top and left edges own the pixel.
    static bool Inside(float weight, const Corner& from, const Corner& to, float sign) {
        if (weight > 0.0f) return true;
        if (weight < 0.0f) return false;
        // With the winding normalised to clockwise, a left edge runs up and a top edge runs right.
        // Neighbouring triangles run a shared edge in opposite directions, so exactly one owns a
        // pixel on it, and blending does not hit that pixel twice.
        const float dy = (to.y - from.y) * sign, dx = (to.x - from.x) * sign;
        return dy < 0.0f || (dy == 0.0f && dx > 0.0f);
    }

    std::array<float, 4> Texel(float u, float v) const {
        if (texels_ == nullptr) return Channels(kOpaqueWhite);
        const SurfaceShape& shape = draw_.texels->Shape();
        // An empty list is how TexelCache marks a level it could not decode; it samples as white,
        // like having no texture.
        if (texels_->empty()) return Channels(kOpaqueWhite);
        const uint32_t column = Address(u, shape.width, draw_.rules.addressU);
        const uint32_t row = Address(v, shape.height, draw_.rules.addressV);
        return Channels((*texels_)[size_t{row} * shape.width + column]);
    }

    void Shade(int32_t x, int32_t y, const Attributes& at) {
        const std::array<float, 4> source = stage_.Combine(at.argb, Texel(at.u, at.v));
        Write(x, y, source);
    }

    void Write(int32_t x, int32_t y, const std::array<float, 4>& source) {
        const RasterPixelRules& rules = draw_.rules;
        // The test compares whole bytes, so alpha is rounded to 0..255 and the reference cut to
        // its low byte. A pixel that fails leaves the target untouched.
        const uint32_t alpha = uint32_t(std::lround(std::clamp(source[0], 0.0f, 1.0f) * 255.0f));
        if (rules.alphaTest && !AlphaPasses(rules.alphaFunc, alpha, rules.alphaRef & 0xFF)) return;
        const D3DFORMAT format = target_.Shape().format;
        uint8_t* p = target_.Bits() + size_t(y) * target_.Pitch() + size_t(x) * targetBytes_;
        // Without blending the old pixel is not needed and is not read.
        if (!rules.blend) {
            Pixel_Write(format, p, Pack(source));
            return;
        }
        const std::array<float, 4> dest = Channels(Pixel_Read(format, p));
        std::array<float, 4> out;
        for (size_t k = 0; k < 4; ++k) {
            // The same two factors rule serves alpha and colour. Source 1.0 at alpha 0.25 over
            // 0.5, with SRCALPHA and INVSRCALPHA, gives 0.25 + 0.375 = 0.625.
            const float s = BlendFactor(rules.sourceBlend, source[k], source[0], dest[k], dest[0]);
            const float d = BlendFactor(rules.destBlend, source[k], source[0], dest[k], dest[0]);
            out[k] = source[k] * s + dest[k] * d;
        }
        Pixel_Write(format, p, Pack(out));
    }

    MemSurface& target_;
    const FillDraw& draw_;
    StageZero stage_;
    uint32_t targetBytes_;
    const std::vector<uint32_t>* texels_;
    int32_t left_, top_, right_, bottom_;
};

// Clip-space corners cut to the depth range, divided and mapped to the viewport.
// Nothing when a cut between corners of enormous w rounds a new corner's w to
// zero or below: there is no pixel to divide it into.
std::vector<Corner> ToPixels(const std::vector<Corner>& clip, const D3DVIEWPORT9& view) {
    constexpr float kNearestW = 1.0e-6f;
    // The cut on w comes first, keeping corners at or behind the eye away from the division. The
    // next two cuts keep z between 0 and w. The sides are not cut here, because TriangleFill's
    // bounds already limit what is drawn.
    std::vector<Corner> polygon = ClipBy(clip, [](const Corner& c) { return c.w - kNearestW; });
    polygon = ClipBy(polygon, [](const Corner& c) { return c.z; });
    polygon = ClipBy(polygon, [](const Corner& c) { return c.w - c.z; });
    for (Corner& c : polygon) {
        // Written as a negation so that a NaN w is caught as well.
        if (!(c.w > 0.0f)) return {};
        const float x = c.x / c.w, y = c.y / c.w;
        // Maps -1..1 onto the viewport and turns y over: in a 640 by 480 viewport at the origin, x
        // 0 lands on 320 and y 1 on row 0. The corner keeps its w, which Planes still needs.
        c.x = float(view.X) + (x + 1.0f) * 0.5f * float(view.Width);
        c.y = float(view.Y) + (1.0f - y) * 0.5f * float(view.Height);
    }
    return polygon;
}

}  // namespace

// Entries are found by the surface's address alone. While an entry remains, later changes to the
// pixels go unnoticed, and another surface at the same address would get the old texels.
const std::vector<uint32_t>& TexelCache::Texels(const MemSurface& level) {
    for (const auto& [surface, texels] : decoded_)
        if (surface == &level) return texels;
    const SurfaceShape& shape = level.Shape();
    std::vector<uint32_t> texels;
    if (level.Bits() != nullptr && Pixel_HasCodec(shape.format)) {
        const uint32_t bytes = Format_Info(shape.format).bitsPerPixel / 8u;
        texels.resize(size_t{shape.width} * shape.height);
        for (uint32_t y = 0; y < shape.height; ++y)
            for (uint32_t x = 0; x < shape.width; ++x)
                texels[size_t{y} * shape.width + x] =
                    Pixel_Read(shape.format, level.Bits() + size_t{y} * level.Pitch() + x * bytes);
    } else if (level.Bits() != nullptr && Dxt_IsSupported(shape.format)) {
        // Block-compressed levels are unpacked whole into r, g, b, a bytes and then reordered: 10
        // 20 30 FF in hex becomes 0xFF102030. If unpacking fails, the texel list stays empty.
        std::vector<uint8_t> rgba(size_t{shape.width} * shape.height * 4);
        if (Dxt_Decompress(shape.format, level.Bits(), level.Pitch(), shape.width, shape.height,
                           rgba.data(), shape.width * 4)) {
            texels.resize(size_t{shape.width} * shape.height);
            for (size_t i = 0; i < texels.size(); ++i) {
                const uint8_t* t = &rgba[i * 4];
                texels[i] =
                    uint32_t(t[3]) << 24 | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2];
            }
        }
    }
    // Failures are stored too, as empty lists, so a level that cannot be decoded is not tried
    // again on every draw.
    decoded_.emplace_back(&level, std::move(texels));
    return decoded_.back().second;
}

// Fields without a matching element keep what the caller put in the layout, so the offsets must
// start out as kAbsent; the final test for a position relies on it.
bool Fill_LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements,
                                RasterLayout* layout) {
    for (const D3DVERTEXELEMENT9& e : elements) {
        // Corners are read from a single vertex buffer, so only stream 0 counts. The unused type
        // belongs to the element that closes a declaration.
        if (e.Stream != 0 || e.Type == D3DDECLTYPE_UNUSED) continue;
        if (e.UsageIndex == 0 && e.Usage == D3DDECLUSAGE_POSITION &&
            (e.Type == D3DDECLTYPE_FLOAT3 || e.Type == D3DDECLTYPE_FLOAT4)) {
            layout->position = e.Offset;
            layout->screenSpace = false;
        } else if (e.Usage == D3DDECLUSAGE_POSITIONT && e.Type == D3DDECLTYPE_FLOAT4) {
            layout->position = e.Offset;
            layout->screenSpace = true;
        } else if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0 &&
                   e.Type == D3DDECLTYPE_D3DCOLOR) {
            layout->colour = e.Offset;
        } else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0 &&
                   (e.Type == D3DDECLTYPE_FLOAT2 || e.Type == D3DDECLTYPE_FLOAT3 ||
                    e.Type == D3DDECLTYPE_FLOAT4)) {
            layout->uv = e.Offset;
        }
    }
    return layout->position != kAbsent;
}

// An FVF fixes the order of its fields, so the offset grows by the size of each one present and
// the tests must stay in this sequence. XYZRHW with diffuse and one texture set puts the colour at
// 16 and the coordinates at 20.
bool Fill_LayoutFromFvf(uint32_t fvf, RasterLayout* layout) {
    constexpr uint32_t kPositionMask = 0x400E;
    const uint32_t position = fvf & kPositionMask;
    int32_t offset = 0;
    if (position == D3DFVF_XYZRHW) {
        layout->screenSpace = true;
        offset = 16;
    } else if (position >= D3DFVF_XYZ && position <= 0xE && position % 2 == 0) {
        offset = 12 + 4 * int32_t((position - D3DFVF_XYZ) / 2);  // blend weights after xyz
    } else {
        // A position kind not handled above, or none at all, is refused with the layout still
        // untouched.
        return false;
    }
    layout->position = 0;
    if (fvf & D3DFVF_NORMAL) offset += 12;
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        layout->colour = offset;
        offset += 4;
    }
    // Specular is stepped over for its size only, so that the texture coordinates after it are
    // found.
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    constexpr uint32_t kOneFloat = 3;
    // Only the first texture set is used, and a set of a single float is left out because
    // ReadCorner reads both u and v.
    if ((fvf >> 8 & 0xF) != 0 && (fvf >> 16 & 3) != kOneFloat) layout->uv = offset;
    return true;
}

void Fill_Draw(MemSurface& target, const FillDraw& draw, TexelCache& cache) {
    if (target.Bits() == nullptr || !Pixel_HasCodec(target.Shape().format)) return;
    TriangleFill fill(target, draw, cache);
    std::vector<Corner> clip(3);
    for (uint32_t i = 0; i < draw.primitives; ++i) {
        std::array<uint32_t, 3> n;
        // Returning here, or at a bad vertex below, ends the whole draw; triangles already written
        // stay in the target.
        if (!TriangleCorners(draw.type, i, &n)) return;
        for (size_t k = 0; k < 3; ++k) {
            uint32_t vertex = 0;
            if (!VertexOf(draw, n[k], &vertex)) return;
            clip[k] = ReadCorner(draw, vertex);
        }
        // Screen-space corners are in pixels already, so they skip both clipping and division.
        const std::vector<Corner> polygon =
            draw.layout.screenSpace ? clip : ToPixels(clip, draw.viewport);
        // Clipping a triangle leaves a convex polygon, so a fan from its first corner fills it:
        // five corners make three triangles, and an empty polygon makes none.
        for (size_t k = 2; k < polygon.size(); ++k)
            fill.Triangle(polygon[0], polygon[k - 1], polygon[k]);
    }
}

// Recognises one shape only, an opaque screen-space rectangle made of two triangles. False means
// not recognised, and such a draw may still happen to cover the target.
bool Fill_Covers(const MemSurface& target, const FillDraw& draw) {
    const RasterPixelRules& rules = draw.rules;
    const D3DVIEWPORT9& view = draw.viewport;
    const SurfaceShape& shape = target.Shape();
    const bool opaque =
        (!rules.blend || (rules.sourceBlend == D3DBLEND_ONE && rules.destBlend == D3DBLEND_ZERO)) &&
        (!rules.alphaTest || rules.alphaFunc == D3DCMP_ALWAYS);
    if (!opaque || !draw.layout.screenSpace || draw.primitives != 2 || view.X != 0 || view.Y != 0 ||
        view.Width < shape.width || view.Height < shape.height)
        return false;
    // Two triangles on the corners of one rectangle, each leaving out the corner
    // opposite the other's: together they are the rectangle.
    std::array<Corner, 6> corners;
    // Slots 0 to 2 hold the first triangle and 3 to 5 the second, so i = 4 is corner 1 of triangle
    // 1.
    for (uint32_t i = 0; i < 6; ++i) {
        std::array<uint32_t, 3> n;
        uint32_t vertex = 0;
        if (!TriangleCorners(draw.type, i / 3, &n) || !VertexOf(draw, n[i % 3], &vertex))
            return false;
        corners[i] = ReadCorner(draw, vertex);
        // A NaN would break the ordering that the searches for the extremes depend on.
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
    }
    const auto [left, right] = std::minmax_element(
        corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.x < b.x; });
    const auto [top, bottom] = std::minmax_element(
        corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.y < b.y; });
    // The rectangle may overhang the target: -1 to 641 covers a width of 640.
    if (left->x > 0.0f || top->y > 0.0f || right->x < float(shape.width) ||
        bottom->y < float(shape.height))
        return false;
    std::array<uint32_t, 2> missing{};
    for (uint32_t t = 0; t < 2; ++t) {
        const Corner* c = &corners[3 * t];
        const float area = Edge(c[0], c[1], c[2].x, c[2].y);
        // A flat or culled triangle draws nothing and would leave half the rectangle open.
        if (area == 0.0f || Culled(rules.cull, area)) return false;
        uint32_t seen = 0;  // bits: top left, top right, bottom left, bottom right
        for (uint32_t k = 0; k < 3; ++k) {
            const bool atLeft = c[k].x == left->x, atTop = c[k].y == top->y;
            // Exact comparison works because the extremes are taken from these same corners; a
            // corner off the rectangle's own corners rules the shape out.
            if ((!atLeft && c[k].x != right->x) || (!atTop && c[k].y != bottom->y)) return false;
            seen |= 1u << ((atLeft ? 0 : 1) + (atTop ? 0 : 2));
        }
        if (std::popcount(seen) != 3) return false;
        // The three seen bits leave one clear, and its position is the missing corner: 0111 gives
        // 3, bottom right.
        missing[t] = std::countr_zero(~seen & 0xFu);
    }
    // Corners are numbered so that opposite ones differ in both bits: 0 with 3, and 1 with 2.
    // Neighbours give 1 or 2, and two triangles missing the same corner give 0.
    return (missing[0] ^ missing[1]) == 3;  // opposite corners
}

}  // namespace d3d9
