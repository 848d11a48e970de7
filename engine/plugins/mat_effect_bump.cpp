// The bump pass: the mesh's vertices copied each draw into the rotating
// buffers with a second coordinate set shifted towards the light along the
// surface (along the instance's tangents when it has them), then the
// bump-mapped texture's height drawn as the difference of the two lookups,
// by a pixel shader or in two blended passes.

#include <cmath>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world_sector.h"

using namespace d3d9;

namespace {

// The order and sizes must match BumpVertex: position 12 bytes, normal 12, colour 4 and two
// coordinate pairs of 8 each, 44 in all.
constexpr uint32_t kBumpFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint8_t kLightType = 3;
// Bound for squared lengths and for the determinant of texture coordinates; as a squared length it
// stands for a length of one millionth.
constexpr float kTiny = 1e-12f;

struct BumpVertex {
    RwVec3 position;
    RwVec3 normal;
    uint32_t colour;
    RwVec2 base;
    RwVec2 shifted;
};
static_assert(sizeof(BumpVertex) == 44);

// The object's source arrays.
struct Source {
    const RwVec3* positions;
    const RwVec3* normals;         // drawables
    const RpPackedNormal* packed;  // sectors
    const RwColour32* colours;
    const RwVec2* coords;
    const RpTriFace* triangles;
    int32_t triangleCount;
};

// Gathers the arrays of either object type under one set of names. Drawables give full normals
// from their first shape target, sectors give packed ones, so one of the two normal pointers is
// null in each case. The arrays stay the object's own.
Source sourceOf(const RpMatEffectMesh& m) {
    if (m.objectType == RW_DX_OBJECT_DRAWABLE) {
        const RpGeomData* g = static_cast<RpDrawable*>(m.object)->geometry;
        const RpShapeTarget& t = g->shapeTargets[0];
        return {t.positions,     t.normals,    nullptr,        g->prelit,
                g->texCoords[0], g->triangles, g->numTriangles};
    }
    const auto* s = static_cast<RpWorldSector*>(m.object);
    return {s->positions,    nullptr,      s->normals,     s->prelit,
            s->texCoords[0], s->triangles, s->numTriangles};
}

RwVec3 normalOf(const Source& s, uint32_t v) {
    if (s.normals) return s.normals[v];
    // A zero normal makes the binormal in shiftVertex zero, so such a vertex can move along u but
    // not along v.
    return s.packed ? RwDxVertexCodec_UnpackNormal(s.packed[v]) : RwVec3{0, 0, 0};
}

bool unit(RwVec3* v) {
    const float lengthSq = RwVec3_Dot(*v, *v);
    // Rejects short, infinite and NaN vectors, leaving the vector as it was, so callers must test
    // the answer before using it as a direction.
    if (!(lengthSq > kTiny) || !std::isfinite(lengthSq)) return false;
    *v = RwVec3_Scale(*v, 1.0f / std::sqrt(lengthSq));
    return true;
}

// The light as the object sees it: a direction for a directional or spot
// light hanging on the frame, else the frame's position.
struct LightPlace {
    bool directional;
    RwVec3 value;
};

// Walks the frame's circular list of attached objects, which ends on reaching the list head again.
// Each link sits inside an object, so the object's address is found by subtracting the link's
// offset.
bool hasDirectedLight(RwXform* frame) {
    for (RwLink* link = frame->objects.next; link != &frame->objects; link = link->next) {
        const auto* object = reinterpret_cast<const RwAttachable*>(
            reinterpret_cast<const char*>(link) - offsetof(RwAttachable, xformLink));
        if (object->type != kLightType) continue;
        if (object->subtype == RP_LIGHT_DIRECTIONAL || object->subtype == RP_LIGHT_SPOT ||
            object->subtype == RP_LIGHT_SOFT_SPOT)
            return true;
    }
    return false;
}

// Works in the object's own space, so the vertices can be used as stored. Without a bump frame the
// current camera's frame serves, and without a camera a fixed direction along z.
LightPlace lightPlace(const RpMatEffectMesh& m, RwXform* frame) {
    if (!frame) {
        const RwCamera* camera = RwEngine->currentCamera;
        frame = camera ? camera->object.xform : nullptr;
    }
    if (!frame) return {true, {0, 0, 1}};
    // Sectors have no frame, so for them the inverse stays identity and world space is used
    // directly.
    RwXformMatrix inverse = RwXformMatrix_Identity();
    RwXform* objectFrame = m.objectType == RW_DX_OBJECT_DRAWABLE
                               ? static_cast<RpDrawable*>(m.object)->object.xform
                               : nullptr;
    if (objectFrame) RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(objectFrame));
    const RwXformMatrix* world = RwXform_GetWorldMatrix(frame);
    LightPlace place{};
    if (hasDirectedLight(frame)) {
        // The light shines along its at axis, so the direction towards it is the opposite one. As
        // a direction it is transformed without the translation, unlike the position below.
        const RwVec3 away = RwVec3_Scale(world->at, -1.0f);
        RwVec3_TransformVector(&place.value, &away, &inverse);
        place.directional = true;
    } else {
        RwVec3_TransformPoint(&place.value, &world->pos, &inverse);
    }
    return place;
}

// The surface's u direction at the triangle: from its edges and the
// differences of its coordinates; false when they are degenerate.
bool triangleTangent(const Source& s, const RpTriFace& t, RwVec3* out) {
    const RwVec3 e1 = RwVec3_Sub(s.positions[t.vertex[1]], s.positions[t.vertex[0]]);
    const RwVec3 e2 = RwVec3_Sub(s.positions[t.vertex[2]], s.positions[t.vertex[0]]);
    const float du1 = s.coords[t.vertex[1]].x - s.coords[t.vertex[0]].x;
    const float dv1 = s.coords[t.vertex[1]].y - s.coords[t.vertex[0]].y;
    const float du2 = s.coords[t.vertex[2]].x - s.coords[t.vertex[0]].x;
    const float dv2 = s.coords[t.vertex[2]].y - s.coords[t.vertex[0]].y;
    // Each edge equals du times the u direction plus dv times the v direction; solving the two
    // equations for u gives the line below. For edges (2,0,0) and (0,2,0) with differences (1,0)
    // and (0,1), the determinant is 1 and the result (2,0,0), which unit makes (1,0,0). Mirrored
    // coordinates make the determinant negative and turn the direction round.
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < kTiny) return false;
    *out = RwVec3_Scale(RwVec3_Sub(RwVec3_Scale(e1, dv2), RwVec3_Scale(e2, dv1)), 1.0f / det);
    return unit(out);
}

// v's coordinates moved towards the light along the surface; unmoved at the
// light itself, where there is no direction.
void shiftVertex(BumpVertex& v, const RwVec3& tangent, float scale, const LightPlace& light) {
    // A positional light gives each vertex its own direction, a directional one the same for all.
    RwVec3 l = light.directional ? light.value : RwVec3_Sub(light.value, v.position);
    if (!unit(&l)) return;
    const RwVec3 binormal = RwVec3_Cross(tangent, v.normal);
    // Just the part of the light direction lying in the surface counts: a light straight along the
    // normal has no share along tangent or binormal and leaves the coordinates alone. The vertex
    // must already hold its position, normal and unshifted coordinates.
    v.shifted.x += scale * RwVec3_Dot(l, tangent);
    v.shifted.y += scale * RwVec3_Dot(l, binormal);
}

// Shifts each vertex of the mesh's range by the first triangle that uses it;
// a vertex no triangle uses keeps its coordinates.
void shiftByTriangles(const RpMatEffectMesh& m, const Source& s, BumpVertex* vertices, float scale,
                      const LightPlace& light) {
    const uint32_t first = m.mesh->minVertex, count = m.mesh->vertexCount;
    // One bit per vertex, enough for the 65536 values a 16-bit corner can take. Being static, it
    // is shared by all calls, so two must not run at once; just the words the mesh needs are
    // cleared, such as 2 for 100 vertices.
    static uint64_t done[(65536 + 63) / 64];
    std::memset(done, 0, (count + 63) / 64 * sizeof(uint64_t));
    // Goes through the whole object's triangles, not just the mesh's, so a vertex shared with
    // another mesh may take its tangent from a triangle there.
    for (int32_t i = 0; i < s.triangleCount; ++i) {
        const RpTriFace& t = s.triangles[i];
        RwVec3 tangent;
        bool haveTangent = false, tried = false;
        for (uint16_t corner : t.vertex) {
            if (corner < first || corner - first >= count) continue;
            const uint32_t k = corner - first;
            if (done[k / 64] >> (k % 64) & 1) continue;
            // Marked before the tangent is known: if this triangle is degenerate, the vertex keeps
            // its coordinates even when a later triangle would give a direction.
            done[k / 64] |= uint64_t{1} << (k % 64);
            // Worked out at most once per triangle, and not at all when its corners are outside
            // the range or already done.
            if (!tried) haveTangent = triangleTangent(s, t, &tangent), tried = true;
            if (haveTangent) shiftVertex(vertices[k], tangent, scale, light);
        }
    }
}

// The instance's tangent element over the mesh's range, locked for reading
// while this lives.
class TangentStream {
public:
    // Looks for the first tangent element in one of the instance's streams. With no declaration,
    // no such element or a failed lock the object holds nothing, and the caller falls back to the
    // triangles.
    explicit TangentStream(const RpMatEffectMesh& m) {
        RwDxVertexLayout layout;
        if (!m.instance->declaration || !RwDxVertexLayout_Read(&layout, m.instance->declaration))
            return;
        for (uint32_t e = 0; e < layout.count; ++e) {
            const D3DVERTEXELEMENT9& element = layout.elements[e];
            if (element.Usage != D3DDECLUSAGE_TANGENT || element.Stream >= RW_DX_INSTANCE_STREAMS)
                continue;
            const RwDxStream& stream = m.instance->streams[element.Stream];
            // The lock begins at the mesh's first vertex, so At counts from 0 there. With offset
            // 0, a stride of 36 and minVertex 100 it starts at byte 3600.
            const uint32_t start = stream.offset + m.mesh->minVertex * stream.stride;
            void* data = nullptr;
            if (!stream.buffer ||
                FAILED(stream.buffer->Lock(start, m.mesh->vertexCount * stream.stride, &data,
                                           D3DLOCK_READONLY)) ||
                !data)
                return;
            // Set after the lock has succeeded, so the destructor unlocks just what was locked.
            buffer_ = stream.buffer;
            bytes_ = static_cast<const uint8_t*>(data) + element.Offset;
            stride_ = stream.stride;
            type_ = element.Type;
            return;
        }
    }
    ~TangentStream() {
        if (buffer_) buffer_->Unlock();
    }
    // A copy would unlock the same buffer a second time.
    TangentStream(const TangentStream&) = delete;
    TangentStream& operator=(const TangentStream&) = delete;

    bool Held() const { return buffer_ != nullptr; }
    // Needs Held to be true and k below the mesh's vertex count. The codec decodes by the
    // element's declared type, so packed tangents work as well as float ones.
    RwVec3 At(uint32_t k) const {
        RwVec3 tangent;
        RwDxVertexCodec_ReadVec3(type_, &tangent, bytes_ + size_t(k) * stride_);
        return tangent;
    }

private:
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    const uint8_t* bytes_ = nullptr;
    uint32_t stride_ = 0;
    uint8_t type_ = 0;
};

void writeVertices(const RpMatEffectMesh& m, const Source& s, BumpVertex* out) {
    const uint32_t first = m.mesh->minVertex;
    for (uint32_t k = 0; k < m.mesh->vertexCount; ++k) {
        const uint32_t v = first + k;
        const RwColour32* c = s.colours ? &s.colours[v] : nullptr;
        // Packed as alpha, red, green, blue from the top byte down, the layout of a Direct3D
        // diffuse colour: opaque red 255, green 128, blue 0 gives 0xFFFF8000.
        const uint32_t argb = c ? uint32_t(c->alpha) << 24 | uint32_t(c->red) << 16 |
                                      uint32_t(c->green) << 8 | c->blue
                                : kWhite;
        const RwVec2 uv = s.coords ? s.coords[v] : RwVec2{0, 0};
        // Both coordinate sets start equal, so a vertex that is not shifted afterwards shows no
        // height difference.
        out[k] = {s.positions[v], normalOf(s, v), argb, uv, uv};
    }
}

bool fillVertices(const RpMatEffectMesh& m, const RpMatEffectSlot* bump, uint32_t* base,
                  IDirect3DVertexBuffer9** buffer) {
    const Source s = sourceOf(m);
    // Added in 64 bits so that a large minVertex cannot wrap round and pass the test. It comes
    // before the lock, so a refusal has nothing to unlock.
    if (!s.positions || uint64_t{m.mesh->minVertex} + m.mesh->vertexCount > m.instance->vertexCount)
        return false;
    void* data = nullptr;
    if (!RwDxBuffers_LockDynamic(sizeof(BumpVertex), m.mesh->vertexCount, buffer, &data, base))
        return false;
    RpMatEffect_WriteBumpVertices(m, bump, data);
    RwDxBuffers_Unlock(*buffer);
    return true;
}

// The copies start at base with the mesh's minVertex as number 0, so the indices must count from
// the mesh's first vertex too. Without an index buffer the copies are drawn in order.
void drawBumpVertices(const RpMatEffectMesh& m, uint32_t base) {
    if (m.instance->indexBuffer)
        RwDxDevice_DrawIndexed(m.instance->primitiveType, int32_t(base), 0, m.mesh->vertexCount,
                               m.mesh->startIndex, m.mesh->primitiveCount);
    else
        RwDxDevice_Draw(m.instance->primitiveType, base, m.mesh->primitiveCount);
}

// Pixel shader 1, 4, 5 or 6, from the bump vertices at base, or (null) from
// the instance under its vertex shader; true when it drew the environment.
bool drawWithShader(const RpMatEffectMesh& m, RwTex* bumped, const RpMatEffectSlot* env,
                    const uint32_t* base) {
    const RpMatEffectDevice* device = RpMatEffect_GetDevice();
    uint32_t blend = 0, alphaTest = 0;
    RwDxStates_GetRender(D3DRS_ALPHABLENDENABLE, &blend);
    RwDxStates_GetRender(D3DRS_ALPHATESTENABLE, &alphaTest);
    const int32_t vertexAlpha = RwDxStates_GetVertexAlpha();
    RwDxStates_SetVertexAlpha(0);
    RwDxStates_SetRender(D3DRS_ALPHABLENDENABLE, 0);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, 0);
    // Callers have put the same texture on stage 0. Stage 1 reads it through the second coordinate
    // set, so the shader receives the height at both the plain and the shifted place.
    RwDxStates_SetStageTexture(bumped, 1);
    RwDxStates_SetStage(1, D3DTSS_TEXCOORDINDEX, 1);
    // A coefficient that rounds to 0 in 8 bits counts as no environment: 0.001 gives 0.255 and is
    // dropped, 0.004 gives 1.02 and is kept. The answer is then false, and the callers run the
    // separate environment pass.
    const bool withEnv = env && env->env.texture && std::nearbyint(env->env.coefficient * 255) > 0;
    uint32_t program = 1;
    if (withEnv) {
        RpMatEffect_SetEnvStage(m, 2, env->env.texture, env->env.frame, 2);
        RpMatEffect_SetShaderCoefficient(env->env.coefficient);
        // Program 4 ignores frame-buffer alpha; with it, 5 serves environment textures that have
        // alpha and 6 those without. The array counts from 0, hence the subtraction below.
        program = !env->env.fbAlpha ? 4 : RpMatEffect_TextureHasAlpha(env->env.texture) ? 5 : 6;
    }
    RwDxDevice_SetPixelShader(device->shaders[program - 1]);
    if (base)
        drawBumpVertices(m, *base);
    else
        RwDxInstance_DrawMesh(m.instance, *m.mesh);
    RwDxDevice_SetPixelShader(nullptr);
    if (withEnv) RpMatEffect_ClearEnvStage(2);
    RwDxStates_SetStage(1, D3DTSS_TEXCOORDINDEX, 1);
    RpMatEffect_DisableStage(1);
    RwDxStates_SetRender(D3DRS_ALPHABLENDENABLE, blend);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, alphaTest);
    RwDxStates_SetVertexAlpha(vertexAlpha);
    return withEnv;
}

// Without shaders: the texture dimmed by its height, then the height at the
// shifted coordinates added.
void drawTwoPasses(const RpMatEffectMesh& m, uint32_t base) {
    // The states changed for the two passes are read first, so that the caller's blending and
    // depth writing can be put back.
    uint32_t src = 0, dst = 0, zwrite = 0;
    RwDxStates_GetRender(D3DRS_SRCBLEND, &src);
    RwDxStates_GetRender(D3DRS_DESTBLEND, &dst);
    RwDxStates_GetRender(D3DRS_ZWRITEENABLE, &zwrite);
    const int32_t vertexAlpha = RwDxStates_GetVertexAlpha();
    RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    RwDxStates_SetVertexAlpha(1);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, 0);
    // The first pass leaves colour times (1 - height), and the second adds colour times the
    // shifted height. With colour 0.5 and heights 0.4 and 0.6 this gives 0.3 plus 0.3, or 0.6;
    // equal heights give back the plain 0.5.
    RwDxStates_SetSrcBlend(D3DBLEND_INVSRCALPHA);
    RwDxStates_SetDestBlend(D3DBLEND_ZERO);
    drawBumpVertices(m, base);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, 1);
    RwDxStates_SetSrcBlend(D3DBLEND_SRCALPHA);
    RwDxStates_SetDestBlend(D3DBLEND_ONE);
    // The first pass has already written the mesh's depth, so the second pass just adds colour.
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, 0);
    // The same texture is now read through the shifted coordinates. The index must go back to 0
    // afterwards, or later draws would read the second set on stage 0.
    RwDxStates_SetStage(0, D3DTSS_TEXCOORDINDEX, 1);
    drawBumpVertices(m, base);
    RwDxStates_SetStage(0, D3DTSS_TEXCOORDINDEX, 0);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, zwrite);
    RwDxStates_SetSrcBlend(src);
    RwDxStates_SetDestBlend(dst);
    RwDxStates_SetVertexAlpha(vertexAlpha);
}

}  // namespace

// Fills one BumpVertex for each vertex in the mesh's range. The shift reads positions, normals and
// coordinates back from the output, so that memory must be readable as well as writable. A null
// slot gives a plain copy with equal coordinate sets.
void RpMatEffect_WriteBumpVertices(const RpMatEffectMesh& m, const RpMatEffectSlot* bump,
                                   void* out) {
    const Source s = sourceOf(m);
    auto* vertices = static_cast<BumpVertex*>(out);
    writeVertices(m, s, vertices);
    if (!bump) return;
    // For a texture 256 wide with a stored coefficient of -1, the scale is -1/256: a light
    // straight along the tangent moves u by one texel, downwards because the coefficient is held
    // negated.
    const float scale = bump->bump.texelStep * bump->bump.coefficient;
    const LightPlace light = lightPlace(m, bump->bump.frame);
    // Stays locked until the function returns, which covers the loop below.
    const TangentStream tangents(m);
    if (tangents.Held()) {
        for (uint32_t k = 0; k < m.mesh->vertexCount; ++k)
            shiftVertex(vertices[k], tangents.At(k), scale, light);
    } else if (s.coords && s.triangles) {
        shiftByTriangles(m, s, vertices, scale, light);
    }
}

void RpMatEffect_DrawBumpPass(const RpMatEffectMesh& m, RwTex* bumped, const RpMatEffectSlot* env) {
    RwTex* own = m.mesh->material ? m.mesh->material->texture : nullptr;
    // Without a built texture the material's own one can serve, provided its alpha channel can act
    // as the height.
    if (!bumped && RpMatEffect_TextureHasAlpha(own)) bumped = own;
    if (!bumped) {
        RpMatEffect_DrawPlain(m);
        // The plain draw stands in for the bump layer, so the environment still goes on top as the
        // second layer.
        if (env) RpMatEffect_DrawEnvPass(m, env, RpMatEffectLayer::Second);
        return;
    }
    const RpMatEffectSlot* bump = RpMatEffect_FindSlot(m.mesh->material, RP_MATFX_SLOT_BUMP);
    uint32_t base = 0;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The vertices are built before any state or stream changes, so returning here leaves the
    // device set up for the next mesh.
    if (!fillVertices(m, bump, &base, &buffer)) return;  // skips the mesh
    RwDxStates_SetStageTexture(bumped, 0);
    RwDxDevice_SetFVF(kBumpFvf);
    RwDxDevice_BindStream(0, buffer, 0, sizeof(BumpVertex));
    bool envDrawn = false;
    if (RpMatEffect_GetDevice()->pixelShaders)
        envDrawn = drawWithShader(m, bumped, env, &base);
    else
        drawTwoPasses(m, base);
    // The bump vertices replaced the vertex format and stream 0, so the instance's own are bound
    // again before the environment pass or a later mesh draws from it.
    RwDxInstance_Bind(m.instance);
    if (env && !envDrawn) RpMatEffect_DrawEnvPass(m, env, RpMatEffectLayer::Second);
}

// Draws from the instance's own buffers, so the caller must have bound it with a vertex shader
// that supplies the shifted coordinates as the second set. No stream is replaced, so nothing needs
// binding again before the environment pass.
void RpMatEffect_DrawBumpShaderPass(const RpMatEffectMesh& m, RwTex* bumped,
                                    const RpMatEffectSlot* env) {
    RwDxStates_SetStageTexture(bumped, 0);
    if (!drawWithShader(m, bumped, env, nullptr) && env)
        RpMatEffect_DrawEnvPass(m, env, RpMatEffectLayer::Second);
}
