/*
 * Draws lens flares as additive quads in the 2D layer, with a strength that follows how much of
 * the source can be seen. RenderLensFlares copies the camera's values into a View, skips flares
 * out of range, tests the source with lines through the world and stores the result in
 * visibility_. Update then eases intensity_ toward that value, so a source going behind a building
 * fades over several frames. The two depend on each other: a flare that has faded to zero returns
 * only after a draw call has measured it visible again.
 */
#include "game/city/sun_flare.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/scene_textures.h"

namespace {

constexpr const char* kTextureNames[SunFlare::kTextures] = {"Misc/Textures/tx8_misc_sunflare",
                                                            "Misc/Textures/tx8_misc_flare1",
                                                            "Misc/Textures/tx8_misc_flare2"};
constexpr float kBehind = 0.000001f;
// A source counts as near the view axis from cosine 0.88, about 28 degrees off it. The scale of 10
// brings the edge value to 1 at cosine 0.98, about 11 degrees, and the wash starts at edge 0.5,
// cosine 0.93.
constexpr float kRimCosine = 0.88f;
constexpr float kEdgeScale = 10.0f;
constexpr float kSampleRing = 0.25f;
constexpr float kNearSize = 0.1f;
constexpr float kGhostTextureTurn = 4.08407f;
constexpr float kWashEdge = 0.5f;

// The camera's values for one call, so that all its flares are measured against the same pose.
struct View {
    RwCamera* camera;
    RpWorld* world;
    RwXformMatrix pose;
    RwVec3 eye;  // on the near plane
    float nearClip;
    float farClip;
    float width;
    float height;
};

float Length(const RwVec3& v) { return std::sqrt(RwVec3_Dot(v, v)); }

// Truncates after clamping, so 0.5 becomes 127. The clamp also keeps a channel above 1 from
// spilling into its neighbour's bits in PackArgb.
uint8_t Byte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

uint32_t PackArgb(float a, float r, float g, float b) {
    return uint32_t(Byte(a)) << 24 | uint32_t(Byte(r)) << 16 | uint32_t(Byte(g)) << 8 | Byte(b);
}

// Source alpha with a destination factor of one only adds light. The depth test is off because the
// line tests already decide whether the source is hidden.
void QueueFlareStates(ImmediateLayer2D* layer) {
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_FOG_ENABLE, 0);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_ONE);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
}

// A square of half side s round the centre, its corners turned by the angle.
void Quad(ImmediateLayer2D* layer, float cx, float cy, float s, float angle, uint32_t colour) {
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return;
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    for (int32_t i = 0; i < 4; ++i) {
        // The two bits of i choose the corner: (-s,-s), (s,-s), (-s,s), (s,s), the order in which
        // a strip closes into a square. The same bits give the texture coordinates.
        const float x = (i % 2) ? s : -s;
        const float y = (i / 2) ? s : -s;
        v[i] = RwDxIm2DVertex{cx + x * c - y * sn, cy + x * sn + y * c, 0.0f, 1.0f, colour,
                              float(i % 2),        float(i / 2)};
    }
}

// The share of the occlusion samples hidden, and the source's screen point.
float HiddenShare(const SunFlare& flare, const View& view, const RwVec3& source, RwVec3* screen) {
    // The ring of n points is joined by the source itself, so the divisor is n + 1 and cannot be
    // zero when n is 0. With n = 3 and one hidden point the share is 0.25.
    const int32_t n = flare.OcclusionSamples();
    const float r = flare.WorldRadius() * kSampleRing;
    int32_t hits = 0;
    CollisionHit hit{};
    for (int32_t k = 0; k < n; ++k) {
        const float angle = kTwoPi * float(k) / float(n);
        RwVec3 sample = RwVec3_Add(source, RwVec3_Scale(view.pose.right, std::sin(angle) * r));
        sample = RwVec3_Add(sample, RwVec3_Scale(view.pose.up, std::cos(angle) * r));
        RwVec3 ignored{};
        if (IsFlarePointHidden(view.world, view.camera, &sample, &hit, &ignored)) ++hits;
    }
    // Only this test writes the caller's screen point; the projections of the ring samples are
    // thrown away.
    if (IsFlarePointHidden(view.world, view.camera, &source, &hit, screen)) ++hits;
    return float(hits) / float(n + 1);
}

// The source's size on screen.
float ScreenSize(const SunFlare& flare, const View& view, const RwVec3& source,
                 const RwVec3& screen) {
    if (flare.WorldRadius() == 0.0f) {
        // The tiny size for a zero distance keeps the glow above the size check in DrawElements.
        const float distance = Length(RwVec3_Sub(source, view.pose.pos));
        return distance == 0.0f ? 1.0e-6f : kNearSize * distance;
    }
    // The rim point is offset along the camera's own right axis, so the radius is seen face on
    // whatever way the camera is turned.
    const RwVec3 rim = RwVec3_Add(source, RwVec3_Scale(view.pose.right, flare.WorldRadius()));
    RwVec3 projected{};
    ProjectToRaster(&projected, &rim, 1, view.camera, nullptr);
    return std::hypot(projected.x - screen.x, projected.y - screen.y);
}

// The margin of one size keeps a glow whose centre has just left the screen: with size 30, x = -20
// still counts as on screen.
bool OffScreen(const RwVec3& s, float size, const View& view) {
    return s.x < -size || s.x > view.width + size || s.y < -size || s.y > view.height + size;
}

void SetTexture(ImmediateLayer2D* layer, RwTex* texture) {
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(texture ? texture->surface : nullptr));
}

// The central glow (twice, turned both ways) and the ghosts along the line
// from the source through the screen centre.
void DrawElements(ImmediateLayer2D* layer, const SunFlare& flare, const View& view, const RwVec3& s,
                  float size, float edge, float alphaScale) {
    const float dx = float(int32_t(view.width) / 2) - s.x;
    const float dy = float(int32_t(view.height) / 2) - s.y;
    const int32_t g = flare.GhostCount() + 1;
    // One random factor serves the whole flare in this call: a flicker of 0.2 scales alpha by
    // something between 0.8 and 1.
    const float flickerFactor =
        1.0f - float(RpRandGen_Next() & 0xFFFFu) * flare.Flicker() / 65535.0f;
    // Ghosts grow from nothing at the rim to full size at edge 1; at edge 0 their size is 0 and
    // the loop skips them.
    const float edgeSize = g > 1 ? std::sin(edge * kPi / 2.0f) : 1.0f;
    const float m = std::max({flare.Colour().red, flare.Colour().green, flare.Colour().blue});
    // Moves the strongest channel halfway to 1 and the others by the same amount: a maximum of 0.6
    // gives a lift of 0.2 and becomes 0.8.
    const float lift = 0.5f - m * 0.5f;
    const int32_t beyond = g / 3 + 1;
    for (int32_t i = 0; i < g; ++i) {
        const float t = float(i) / float(g);
        const float elementSize =
            i == 0 ? size : size * edgeSize * std::fabs(std::cos(kTwoPi * t)) * (t + 1.0f);
        if (elementSize <= 0.0f) continue;
        float r = flare.Colour().red + lift;
        float gr = flare.Colour().green + lift;
        float b = flare.Colour().blue + lift;
        float a = 0.5f * flare.Colour().alpha;
        float cx = s.x;
        float cy = s.y;
        RwTex* texture = flare.Texture(0);
        if (i > 0) {
            const float e2 = std::max(edge, 0.2f);
            r *= std::fabs(std::sin(kPi * (1.0f - t)) * e2);
            gr *= std::fabs(std::sin(kTwoPi * (1.0f - t)) * e2);
            b *= std::fabs(std::sin(kTwoPi * t) * e2);
            // Later ghosts are stronger, and they weaken as the view centres on the source, but
            // not below 0.2 before the flare's own factors apply.
            a = std::clamp(std::tan(float(i) * kQuarterPi / float(g)) * (1.0f - edge), 0.2f, 1.0f);
            // The sine is positive up to t of about 0.77, which truncates to texture 1, and
            // negative after it, which gives texture 2. With g = 9, ghost 6 uses texture 1 and
            // ghost 7 texture 2.
            texture = flare.Texture(int32_t(2.0f - std::sin(t * kGhostTextureTurn)));
            // The first ghosts lie on the side of the source away from the screen centre, the rest
            // run through the centre. With g = 9, beyond is 4: ghosts 1 to 3 go outward, ghost 6
            // lands on the centre (3 * 3 / 9 = 1) and ghost 8 lies past it.
            const float along = i < beyond ? -2.5f * t : 3.0f * float(i - beyond + 1) / float(g);
            cx += dx * along;
            cy += dy * along;
        }
        const uint32_t colour =
            PackArgb(a * flickerFactor * flare.Intensity() * alphaScale, r, gr, b);
        SetTexture(layer, texture);
        if (i == 0) {
            // The two opposite turns add up, which is why the glow's alpha was halved above.
            Quad(layer, cx, cy, elementSize, flare.Rotation(), colour);
            Quad(layer, cx, cy, elementSize, -flare.Rotation(), colour);
        } else {
            Quad(layer, cx, cy, elementSize, 0.0f, colour);
        }
    }
}

void DrawWash(ImmediateLayer2D* layer, const SunFlare& flare, const View& view, float edge) {
    // Drops the texture the last element left set, so the wash is a plain colour.
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return;
    // Starts from 0 at the threshold, so the wash does not pop in, and reaches glare times
    // intensity at edge 1. Edge 0.75 with glare 0.8 and intensity 1 gives 0.4.
    const float alpha = (edge - kWashEdge) * flare.Glare() * flare.Intensity() * 2.0f;
    const auto rounded = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    const uint32_t colour =
        uint32_t(Byte(alpha)) << 24 | uint32_t(rounded(flare.Colour().red)) << 16 |
        uint32_t(rounded(flare.Colour().green)) << 8 | uint32_t(rounded(flare.Colour().blue));
    for (int32_t i = 0; i < 4; ++i)
        v[i] = RwDxIm2DVertex{(i % 2) ? view.width : 0.0f,
                              (i / 2) ? view.height : 0.0f,
                              0.0f,
                              1.0f,
                              colour,
                              float(i % 2),
                              float(i / 2)};
}

}  // namespace

SunFlare::SunFlare(int32_t ghostCount, float worldRadius)
    : worldRadius_(worldRadius), ghostCount_(ghostCount) {
    for (int32_t i = 0; i < kTextures; ++i) textures_[i] = RwTex_Read(kTextureNames[i], nullptr);
}

SunFlare::~SunFlare() {
    for (RwTex*& texture : textures_) ReleaseTexture(texture);
}

void SunFlare::Update(float dt) {
    // Uses the visibility from the latest draw. Clamping at the target lets a fade end at exactly
    // 0, which RenderLensFlares compares against; at 4 per second a full fade takes a quarter of a
    // second.
    const float target = enabled_ ? visibility_ * intensityScale_ : 0.0f;
    const float step = dt * kEaseRate;
    if (intensity_ < target)
        intensity_ = std::min(intensity_ + step, target);
    else if (intensity_ > target)
        intensity_ = std::max(intensity_ - step, target);
    rotation_ += dt * rotationSpeed_ * kTwoPi;
}

void SunFlare::PlaceAt(const RwVec3& source) {
    matrix_ = RwXformMatrix_Identity();
    matrix_.pos = source;
}

int32_t RenderLensFlares(RwCamera* camera, SunFlare* const* flares, int32_t count,
                         float alphaScale) {
    if (count <= 0 || !camera || !camera->object.xform) return 0;
    View view{camera,
              RwCamera_GetWorld(camera),
              *RwXform_GetWorldMatrix(camera->object.xform),
              {},
              camera->nearClip,
              camera->farClip,
              0.0f,
              0.0f};
    view.eye = RwVec3_Add(view.pose.pos, RwVec3_Scale(view.pose.at, view.nearClip));
    if (const RwSurface* raster = camera->frameBuffer) {
        view.width = float(raster->width);
        view.height = float(raster->height);
    }
    ImmediateLayer2D* layer = nullptr;
    int32_t drawn = 0;
    for (int32_t f = 0; f < count; ++f) {
        SunFlare& flare = *flares[f];
        // A disabled flare is still drawn until its fade has ended.
        if (!flare.enabled_ && flare.intensity_ == 0.0f) continue;
        const RwVec3 source = flare.matrix_.pos;
        const RwVec3 toSource = RwVec3_Sub(source, view.eye);
        const float distance = Length(toSource);
        // Guards the division below. The skips from here to the far plane test leave visibility_
        // as it was last measured.
        if (distance == 0.0f) continue;
        const float c = RwVec3_Dot(toSource, view.pose.at) / distance;
        if (c <= kBehind) continue;
        // The distance is measured from the near plane, so the near clip is taken off the far one.
        if (!flare.ignoreFarPlane_ && distance > view.farClip - view.nearClip) continue;
        const float edge = std::clamp((c - kRimCosine) * kEdgeScale, 0.0f, 1.0f);
        RwVec3 screen{};
        // Has to come before the size and the off-screen test, since it fills in the screen point
        // both of them use.
        const float hidden = HiddenShare(flare, view, source, &screen);
        const float size = ScreenSize(flare, view, source, screen);
        if (OffScreen(screen, size, view))
            flare.visibility_ = 0.0f;
        else
            flare.visibility_ = view.world ? 1.0f - hidden : 1.0f;
        // Comes after the measurement so that a fully faded flare can begin to rise at the next
        // Update.
        if (flare.intensity_ == 0.0f) continue;
        // The layer is fetched at the first flare to be drawn, so a call that draws nothing queues
        // no states.
        if (!layer) {
            layer = GetLayer2D();
            if (!layer) return drawn;
            QueueFlareStates(layer);
        }
        ++drawn;
        DrawElements(layer, flare, view, screen, size, edge, alphaScale);
        if (edge >= kWashEdge && flare.glare_ != 0.0f) DrawWash(layer, flare, view, edge);
    }
    return drawn;
}

RpDrawable* IsFlarePointHidden(RpWorld* world, RwCamera* camera, const RwVec3* point,
                               CollisionHit* hit, RwVec3* screenOut) {
    // Projected before any return, so the caller gets a screen point even without a world.
    ProjectToRaster(screenOut, point, 1, camera, nullptr);
    if (!world) return nullptr;
    const RwVec3 from = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    const RwVec3 toPoint = RwVec3_Sub(*point, from);
    const float distance = Length(toPoint);
    if (distance == 0.0f) return nullptr;
    // The line starts one near clip along the way to the point: at distance 100 and near clip 0.5
    // that is 0.5% of the way.
    const RwLine line{RwVec3_Add(from, RwVec3_Scale(toPoint, camera->nearClip / distance)), *point};
    WorldLineHitAtomics(world, &line, hit, 0);
    return hit->object;
}
