/*
 * Builds small engine objects (clumps, quads, worlds, textures, UV animations) in code and streams
 * them out as scene chunks. A caller lists SceneWriter closures; WriteSceneBytes runs them in
 * order on one memory stream and WriteSceneFile puts the bytes on disk, so objects are made only
 * while their chunk is being written. AttachScenePlugins has to run before the engine opens, as
 * the builders use the plug-in data on materials, geometry and worlds. Ownership passes upwards: a
 * builder drops its own reference once a parent holds the object, and destroying the clump, world
 * or set ends the rest.
 */
#include "tools/mkdata/scene_writers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/file_system.h"
#include "engine/core/group_name.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/named_set_writer.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/plugins/uv_scheme.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_module.h"
#include "engine/world/world_stream.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_names.h"
#include "platform/d3dx/d3dx_texture.h"
#include "tools/mkdata/collision_tree.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/toolkit_2d_writer.h"

namespace mkdata {

namespace {

// One texture copied out of the set, so that the chunk length can be added up before anything is
// written. The word is the texture's filterAddressing value, stored as it stands.
struct Entry {
    std::string name;
    uint32_t word = 0;
    std::vector<uint8_t> dds;
};

// Passed through the void pointer of RwTexSet_ForEachTex. The flag carries a failure out of the
// walk, whose own result WriteTextureList does not read.
struct Collected {
    std::vector<Entry> entries;
    bool failed = false;
};

// Fetches the Direct3D texture behind the raster and has D3DX encode it as DDS in memory. A
// texture without a raster gives a null pointer and so false. The bytes are copied before Release,
// because the buffer belongs to D3DX.
bool SaveDds(RwTex* texture, std::vector<uint8_t>* out) {
    const RwSurface* raster = texture->surface;
    d3d9::IDirect3DBaseTexture9* device =
        raster ? RwDxSurface_BaseTexture(RwDxSurface_Ext(raster->parent)) : nullptr;
    d3dx::ID3DXBuffer* dds = nullptr;
    if (!device ||
        d3d9::FAILED(d3dx::D3DXSaveTextureToFileInMemory(&dds, d3dx::D3DXIFF_DDS, device, nullptr)))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(dds->GetBufferPointer());
    out->assign(bytes, bytes + dds->GetBufferSize());
    dds->Release();
    return true;
}

RwTex* Collect(RwTex* texture, void* data) {
    auto* collected = static_cast<Collected*>(data);
    Entry entry{texture->name, texture->filterAddressing, {}};
    if (!SaveDds(texture, &entry.dds)) {
        collected->failed = true;
        // A null return ends the walk early; the entries gathered so far are then dropped by the
        // caller.
        return nullptr;
    }
    collected->entries.push_back(std::move(entry));
    return texture;
}

// The dual layer multiplies the base: source blend DESTCOLOR, destination ZERO.
constexpr uint32_t kDestColour = 9;
// With these factors the frame becomes dual x base + base x 0: a dual texel of 0.5 over a base of
// 0.8 gives 0.4, and a white dual texel leaves the base as it was.
constexpr uint32_t kZeroBlend = 1;

// The material of an atomic spec; null when a part of it cannot be made.
RpSurfaceMat* BuildMaterial(const AtomicSpec& spec) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (!material) return nullptr;
    NameMaterial(material, spec.material);
    if (spec.texture) RpSurfaceMat_SetTexture(material, spec.texture);
    bool made = true;
    if (spec.envMap) {
        made = RpMatEffect_SetMaterialType(material, RP_MATFX_ENV) &&
               RpMatEffect_SetEnvMap(material, spec.envMap, nullptr, 0, 1.0f);
    }
    if (spec.dual) {
        made = RpMatEffect_SetMaterialType(material, RP_MATFX_DUAL) != nullptr;
        if (made) {
            // The slot is filled in directly on the next statement, with no setter to count the
            // reference, so it is counted by hand here.
            ++spec.dual->refCount;
            RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL)->dual = {spec.dual, kDestColour,
                                                                        kZeroBlend};
        }
    }
    if (made && spec.uvAnim) made = AddUVAnim(material, spec.uvAnim);
    // Failures above only clear the flag, so that the half-made material is destroyed in this one
    // place.
    if (!made) RpSurfaceMat_Destroy(material);
    return made ? material : nullptr;
}

RwVec3 Minus(const RwVec3& a, const RwVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

RwVec3 Cross(const RwVec3& a, const RwVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged instead of being divided by zero, so a face with no area gets
// a zero normal.
RwVec3 Unit(const RwVec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? RwVec3{v.x / length, v.y / length, v.z / length} : v;
}

// The atomic's quads (facing -z) as faces, then its own faces.
std::vector<Face> FacesOf(const AtomicSpec& spec) {
    // Corners go round from (x0, y0) by way of (x1, y0). For a unit quad at z = 0, (c2 - c0) x (c1
    // - c0) is (1, 1, 0) x (1, 0, 0) = (0, 0, -1), which is the promised -z front.
    std::vector<Face> faces;
    for (const QuadSpec& s : spec.quads)
        faces.push_back({RwVec3{s.x0, s.y0, s.z}, RwVec3{s.x1, s.y0, s.z}, RwVec3{s.x1, s.y1, s.z},
                         RwVec3{s.x0, s.y1, s.z}});
    faces.insert(faces.end(), spec.faces.begin(), spec.faces.end());
    return faces;
}

// A prelit value of 0 means "lit", so the colour 0x00000000 cannot be asked for; opaque black,
// 0x000000FF, can. The flags chosen here decide which arrays the geometry gets: normals or prelit
// colours, and a second coordinate set only with a dual texture.
uint32_t FormatOf(const AtomicSpec& spec) {
    const uint32_t sets = spec.dual ? RP_GEOM_TEXCOORDS2 : RP_GEOM_TEXCOORDS1;
    return spec.prelit ? sets | RP_GEOM_PRELIT : sets | RP_GEOM_NORMALS | RP_GEOM_LIGHT;
}

// Positions, each face's normal or the prelit colour, texture coordinates
// over each face and the second set over the dual rectangle.
RpGeomData* BuildFaces(const std::vector<Face>& faces, RpSurfaceMat* material,
                       const AtomicSpec& spec) {
    const int32_t count = int32_t(faces.size());
    // Each face has four vertices of its own, shared with no neighbour, so that normals and
    // texture coordinates stay separate per face. Vertex numbers are cast to uint16_t below, so
    // the count has to stay within the engine's limit.
    if (count == 0 || 4 * count > RP_GEOM_MAX_VERTICES) return nullptr;
    RpGeomData* geometry = RpGeomData_Create(4 * count, 2 * count, FormatOf(spec));
    if (!geometry) return nullptr;
    RpShapeTarget& target = geometry->shapeTargets[0];
    // The colour is packed as 0xRRGGBBAA: 0x80FF40FF unpacks to red 128, green 255, blue 64, alpha
    // 255.
    const RwColour32 prelit{uint8_t(spec.prelit >> 24), uint8_t(spec.prelit >> 16),
                            uint8_t(spec.prelit >> 8), uint8_t(spec.prelit)};
    const UVRect& r = spec.dualRect;
    for (int32_t q = 0; q < count; ++q) {
        const Face& face = faces[size_t(q)];
        const RwVec3 normal = Unit(Cross(Minus(face[2], face[0]), Minus(face[1], face[0])));
        // Corners 0 and 1 take v = 1 and corners 2 and 3 take v = 0, so the picture's top row lies
        // along the c3-c2 edge, which is the upper one for a quad with y1 above y0.
        const RwVec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int32_t c = 0; c < 4; ++c) {
            const RwVec3& p = face[size_t(c)];
            target.positions[4 * q + c] = p;
            // Normals and prelit colours exist only if FormatOf asked for them, hence the null
            // tests.
            if (target.normals) target.normals[4 * q + c] = normal;
            if (geometry->prelit) geometry->prelit[4 * q + c] = prelit;
            geometry->texCoords[0][4 * q + c] = uvs[c];
            // The second set comes from the position in the ground plane, so neighbouring faces
            // share one continuous picture. With x = -10 and width 20, a corner at x = 5 gets u =
            // 0.75. The rectangle needs a non-zero width and depth whenever a dual texture is
            // given.
            if (spec.dual)
                geometry->texCoords[1][4 * q + c] = {(p.x - r.x) / r.width, (p.z - r.z) / r.depth};
        }
        const auto first = uint16_t(4 * q);
        // Both triangles, (0, 2, 1) and (0, 3, 2), wind the same way and agree with the normal
        // computed above. Swapping two indices would turn that half of the face round.
        RpGeomData_SetTriangleVertices(geometry, 2 * q, first, uint16_t(first + 2),
                                       uint16_t(first + 1));
        RpGeomData_SetTriangleVertices(geometry, 2 * q + 1, first, uint16_t(first + 3),
                                       uint16_t(first + 2));
        RpGeomData_SetTriangleMaterial(geometry, 2 * q, material);
        RpGeomData_SetTriangleMaterial(geometry, 2 * q + 1, material);
    }
    // The sphere is computed from the positions, so this has to wait until the loop has filled
    // them all.
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    if (!RpGeomData_BuildMeshSet(geometry) || !SetOneLeafTree(geometry)) {
        RpGeomData_Destroy(geometry);
        return nullptr;
    }
    return geometry;
}

// Expects width x height x 4 bytes in rgba. The pixels go through a temporary bitmap, from which
// the engine fills the raster, either the single level or the whole mip chain.
RwTex* BuildTextureFromBytes(const char* name, int32_t width, int32_t height,
                             const std::vector<uint8_t>& rgba, bool mipmapped) {
    RwBitmap* image = RwBitmap_Create(width, height, 32);
    if (!image || !RwBitmap_AllocPixels(image)) {
        if (image) RwBitmap_Destroy(image);
        return nullptr;
    }
    // Copied row by row, because the bitmap's stride may be larger than width x 4.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image->pixels + y * image->stride, rgba.data() + size_t(y) * width * 4,
                    size_t(width) * 4);
    const uint32_t flags = uint32_t(RW_SURFACE_TEXTURE) | RW_FORMAT_8888 |
                           (mipmapped ? uint32_t(RW_FORMAT_MIPMAP) : 0u);
    RwSurface* raster = RwSurface_Create(width, height, 32, flags);
    const bool filled = raster && (mipmapped ? RwTex_FillMipLevels(raster, image)
                                             : RwSurface_FromBitmap(raster, image) != nullptr);
    RwBitmap_Destroy(image);
    RwTex* texture = filled ? RwTex_Create(raster) : nullptr;
    // Until a texture has taken the raster, nothing else owns it, so it is destroyed here on
    // failure.
    if (!texture) {
        if (raster) RwSurface_Destroy(raster);
        return nullptr;
    }
    RwTex_SetName(texture, name);
    return texture;
}

// The set's textures in the order they were added (the set keeps the newest first).
std::vector<Entry> InAddedOrder(std::vector<Entry> entries) {
    return std::vector<Entry>(entries.rbegin(), entries.rend());
}

}  // namespace

void NameMaterial(RpSurfaceMat* material, const std::string& name) {
    // A negative tag index means the tag could not be added; the material then simply stays
    // without a name.
    const int32_t tag = RpUserTag_AddOnSurfaceMat(material, "name", RP_USER_TAG_STRING, 1);
    if (tag >= 0) RpUserTag_SetString(RpUserTag_GetOnSurfaceMat(material, tag), 0, name.c_str());
}

bool AttachScenePlugins() {
    // The chain stops at the first plug-in that fails, leaving the earlier ones attached. The 0
    // ends the list of framework records.
    return RpWorld_AttachPlugin() && RpBoneTree_PluginAttach() && RpBoneSkin_PluginAttach() &&
           RpDeltaShape_AttachPlugin() && RpMatEffect_PluginAttach() && RpUserTag_Attach() &&
           RtKeyAnim_PluginAttach() && RpMatUVAnim_Attach() && RpCurve_Attach() &&
           RpTexAnisotropy_Attach() && RpHitTree_AttachPlugin() &&
           RegisterFrameworkPlugins({FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY,
                                     FW_ID_MATERIAL, FW_ID_CAMERA, 0}) == 1;
}

bool WriteTextureList(RwTexSet* set, RwByteStream* stream) {
    Collected collected;
    RwTexSet_ForEachTex(set, Collect, &collected);
    if (collected.failed) return false;
    const std::vector<Entry> entries = InAddedOrder(std::move(collected.entries));
    // The header is written before the data, so the length is summed first: 4 bytes for the count,
    // then per texture 4 for the name length, the name, 4 for the word and the DDS. One texture
    // with a 4-letter name and 200 bytes of DDS makes 4 + 4 + 4 + 4 + 200 = 216. The sum is 64-bit
    // so that it can be checked against the header's 32-bit field without wrapping.
    uint64_t length = 4;
    for (const Entry& entry : entries) length += 4 + entry.name.size() + 4 + entry.dds.size();
    const int32_t count = int32_t(entries.size());
    if (length > UINT32_MAX || !RwChunkHead_Write(stream, 0xFE3365, uint32_t(length)) ||
        !RwByteStream_WriteI32(stream, &count, 1))
        return false;
    for (const Entry& entry : entries) {
        const int32_t nameLength = int32_t(entry.name.size());
        // The name goes out without a terminating zero; a reader has to rely on the length before
        // it. A change to these fields must be matched in the length sum above.
        if (!RwByteStream_WriteI32(stream, &nameLength, 1) ||
            !RwByteStream_Write(stream, entry.name.data(), uint32_t(nameLength)) ||
            !RwByteStream_WriteU32(stream, &entry.word, 1) ||
            !RwByteStream_Write(stream, entry.dds.data(), uint32_t(entry.dds.size())))
            return false;
    }
    return true;
}

RpClump* BuildClump(const ClumpSpec& spec) {
    RpClump* clump = RpClump_Create();
    RwXform* root = clump ? RwXform_Create() : nullptr;
    // The comma expression destroys the clump when only its root frame could not be made, and
    // yields null.
    if (!root) return clump ? (RpClump_Destroy(clump), nullptr) : nullptr;
    clump->xform = root;
    if (!spec.name.empty()) SetXformName(root, spec.name.c_str());
    // Maps names to finished frames. The root is entered under "", which is how an empty parent
    // name finds it.
    std::map<std::string, RwXform*> frames{{"", root}};
    for (const FrameSpec& f : spec.frames) {
        RwXform* frame = RwXform_Create();
        // Only frames already made can be found, so a parent has to stand before its children in
        // spec.frames. An unknown parent makes the whole clump fail.
        const auto parent = frames.find(f.parent);
        if (!frame || parent == frames.end()) {
            if (frame) RwXform_Destroy(frame);
            RpClump_Destroy(clump);
            return nullptr;
        }
        SetXformName(frame, f.name.c_str());
        const RwXformMatrix placement = LookAlong({f.x, f.y, f.z}, f.at);
        // The placement is relative to the parent frame: a child at x = 2 under a parent at x = 10
        // that is not turned ends up at x = 12.
        RwXform_Transform(frame, &placement, RW_COMBINE_REPLACE);
        RwXform_AddChild(parent->second, frame);
        frames[f.name] = frame;
    }
    // Each name here and in cameraFrames must be one of spec.frames, or "" for the root, because
    // operator[] would enter a null frame for any other.
    for (const std::string& name : spec.lightFrames) {
        RpLight* light = RpLight_Create(RP_LIGHT_POINT);
        if (!light) continue;
        RwAttachable_SetXform(&light->object, frames[name]);
        RpClump_AddLight(clump, light);
    }
    for (const std::string& name : spec.cameraFrames) {
        RwCamera* camera = RwCamera_Create();
        if (!camera) continue;
        RwAttachable_SetXform(&camera->object, frames[name]);
        RpClump_AddCamera(clump, camera);
    }
    return clump;
}

bool WriteClump(const ClumpSpec& spec, RwByteStream* stream) {
    RpClump* clump = BuildClump(spec);
    const bool written = clump && RpClump_StreamWrite(clump, stream);
    if (clump) RpClump_Destroy(clump);
    return written;
}

// Makes material, geometry, frame and atomic first, each only if the one before succeeded, and
// touches the clump after that. A null result therefore leaves the clump as it was. The clump
// needs a root frame already, as BuildClump gives it.
RpDrawable* AddQuadAtomic(RpClump* clump, const AtomicSpec& spec) {
    RpSurfaceMat* material = BuildMaterial(spec);
    RpGeomData* geometry = material ? BuildFaces(FacesOf(spec), material, spec) : nullptr;
    if (material) RpSurfaceMat_Destroy(material);  // the geometry holds it
    RwXform* frame = geometry ? RwXform_Create() : nullptr;
    RpDrawable* atomic = frame ? RpDrawable_Create() : nullptr;
    if (!atomic) {
        if (frame) RwXform_Destroy(frame);
        if (geometry) RpGeomData_Destroy(geometry);
        return nullptr;
    }
    SetXformName(frame, spec.frame.c_str());
    const RwVec3 at{spec.x, spec.y, spec.z};
    RwXform_Translate(frame, &at, 0);
    RwXform_AddChild(clump->xform, frame);
    RpDrawable_SetXform(atomic, frame);
    RpDrawable_SetGeometry(atomic, geometry, 0);
    // Gives up the builder's reference; the atomic keeps the geometry alive from here on.
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, atomic);
    return atomic;
}

bool AddUVAnim(RpSurfaceMat* material, RtKeyAnim* anim) {
    RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    // The slot's reference is taken before filling it and handed back if that fails, so the
    // caller's own reference is never used up.
    RpUVAnimDictKind.addRef(anim);
    if (!RpMatUVAnim_FillSlot(uv, 0, anim)) {
        RpUVAnimDictKind.release(anim);
        return false;
    }
    if (RpMatUVAnim_SyncMatrices(uv)) return true;
    // The slot has the animation by now, so it is undone through the slot and not by a direct
    // release.
    RpMatUVAnim_Clear(uv);
    return false;
}

bool WriteWorld(const RwBounds3& box, RpClump* scenery, RwByteStream* stream) {
    RpWorld* world = RpWorld_Create(&box);
    if (!world) {
        // The scenery is taken over even on failure, so a caller must not destroy it after this
        // call, whatever the result.
        if (scenery) RpClump_Destroy(scenery);
        return false;
    }
    if (scenery) {
        // Set before the world is written, since it is through this record that the scenery
        // belongs to the world.
        FwWorldData_Of(world)->clump = scenery;
        RpWorld_AddClump(world, scenery);
    }
    const bool written = RpWorld_StreamWrite(world, stream);
    RpWorld_Destroy(world);  // the record's clump goes with it
    return written;
}

// Builds right as up x at, then up as at x right. The direction (0, 0, 1) gives right (1, 0, 0)
// and up (0, 1, 0), the identity rotation. The direction must not be zero, or the axes come out
// zero as well.
RwXformMatrix LookAlong(const RwVec3& position, const RwVec3& direction) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.flags = RW_MATRIX_ORTHONORMAL;
    m.at = Unit(direction);
    // Along the vertical, the cross product with the world's up would vanish, so +z stands in for
    // it. Straight up then gives right (-1, 0, 0) and up (0, 0, 1).
    const bool vertical = m.at.x == 0.0f && m.at.z == 0.0f;
    m.right = Unit(Cross(vertical ? RwVec3{0.0f, 0.0f, 1.0f} : RwVec3{0.0f, 1.0f, 0.0f}, m.at));
    // Needs no Unit: the product of two perpendicular unit vectors has length 1 already.
    m.up = Cross(m.at, m.right);
    m.pos = position;
    return m;
}

RtKeyAnim* BuildScrollingUVAnim(const char* name) {
    // Two keys over one second. They differ only in the fifth parameter, the u offset, which goes
    // from 0 to 1; a quarter of the way through it is 0.25. A whole unit brings a repeating
    // texture back to where it began, so the loop shows no jump.
    RtKeyAnim* anim = RtKeyAnim_Create(RT_UV_PARAM_SCHEME, 2, 0, 1.0f);
    if (!anim) return nullptr;
    auto* keys = static_cast<RtUVKey*>(anim->keys);
    keys[0] = {{RT_KEY_NONE, 0.0f}, {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}};
    // The leading 0 is the index of the key before this one; the first key has none.
    keys[1] = {{0, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f}};
    RtUVAnimData* data = RtUVAnim_Data(anim);
    // Zeroed first, so that a name shorter than the field is padded with zeros.
    std::memset(data, 0, sizeof *data);
    std::memcpy(
        data->name, name,
        std::min(std::strlen(name), size_t(RT_UV_NAME_BYTES)));  // 32 bytes stay unterminated
    std::fill_n(data->nodeMap, RT_UV_NODE_MAP, 0xFFFFFFFFu);
    data->nodeMap[0] = 0;
    // This one reference is the caller's; AddUVAnim adds another for each material.
    data->refCount = 1;
    return anim;
}

bool WriteUVDictionary(const std::vector<RtKeyAnim*>& anims, RwByteStream* stream) {
    // The writer takes untyped pointers, hence the copy. The animations are only borrowed, and
    // their reference counts stay as they are.
    std::vector<void*> entries(anims.begin(), anims.end());
    return RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, entries.data(), uint32_t(entries.size()),
                                     stream);
}

RwTexSet* BuildTextureSet(const std::vector<TextureSpec>& textures, int32_t side) {
    // Without a set no texture is built, and the result is null.
    RwTexSet* set = RwTexSet_Create();
    for (const TextureSpec& t : textures)
        if (RwTex* texture =
                set ? BuildTexture(t.name.c_str(), side, side, t.rgba, false) : nullptr)
            RwTexSet_AddTex(set, texture);
    return set;
}

std::vector<uint8_t> WriteSceneBytes(const std::vector<SceneWriter>& writers) {
    // Stops at the first writer that fails, so later ones do not run.
    return mkdata::Written([&writers](RwByteStream* stream) {
        for (const SceneWriter& w : writers)
            if (!w(stream)) return false;
        return true;
    });
}

bool WriteSceneFile(const std::string& path, const std::vector<SceneWriter>& writers) {
    const std::vector<uint8_t> bytes = WriteSceneBytes(writers);
    // The file is touched only after all the writers have succeeded, so a failing writer leaves an
    // existing file as it was. Writers that put out no bytes at all count as a failure too.
    return !bytes.empty() &&
           Mkdata_WriteFile(
               path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

SceneWriter GroupStart(std::string name) {
    // The name is captured by value, because the closure runs long after this function has
    // returned.
    return [name](RwByteStream* s) { return RwGroupName_StreamWrite(name.c_str(), s) != nullptr; };
}

SceneWriter GroupEnd() {
    return [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; };
}

SceneWriter BuiltClump(std::function<RpClump*()> build) {
    // The function is called anew each time the writer runs and must hand over a clump that
    // nothing else owns, since it is destroyed here after writing.
    return [build](RwByteStream* s) {
        RpClump* clump = build();
        const bool written = clump && RpClump_StreamWrite(clump, s);
        if (clump) RpClump_Destroy(clump);
        return written;
    };
}

SceneWriter Textures(std::vector<TextureSpec> textures, int32_t side) {
    return [textures, side](RwByteStream* s) {
        RwTexSet* set = BuildTextureSet(textures, side);
        // The same set is written twice over, first as the framework's DDS list and then as the
        // engine's own texture set chunk, so both hold the same textures.
        const bool written = set && WriteTextureList(set, s) && RwTexSet_Write(set, s);
        if (set) RwTexSet_Destroy(set);
        return written;
    };
}

bool WriteTexturePictures(const std::string& folder, const std::vector<TextureSpec>& textures,
                          int32_t side) {
    for (const TextureSpec& t : textures) {
        Picture picture{side, side, 4, {}};
        // Each pixel repeats the one colour, highest byte first: 0x336699FF gives 51, 102, 153,
        // 255.
        for (int32_t i = 0; i < side * side; ++i)
            for (int c = 0; c < 4; ++c) picture.pixels.push_back(uint8_t(t.rgba >> (24 - 8 * c)));
        if (!Mkdata_WritePng((std::filesystem::path(folder) / (t.name + ".png")).string(), picture))
            return false;
    }
    return true;
}

RwTex* BuildTexture(const char* name, int32_t width, int32_t height, uint32_t rgba,
                    bool mipmapped) {
    std::vector<uint8_t> pixels;
    for (int32_t i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c) pixels.push_back(uint8_t(rgba >> (24 - 8 * c)));
    return BuildTextureFromBytes(name, width, height, pixels, mipmapped);
}

RwTex* BuildTextureOfPixels(const char* name, int32_t width, int32_t height,
                            const std::vector<uint8_t>& rgba) {
    return BuildTextureFromBytes(name, width, height, rgba, false);
}

SceneWriter BuiltTextures(std::function<std::vector<RwTex*>()> build) {
    return [build](RwByteStream* s) {
        RwTexSet* set = RwTexSet_Create();
        bool built = set != nullptr;
        // The function is called even when there is no set, so its textures are released one by
        // one in that case. A null texture does not end the loop: the ones after it still have to
        // reach the set, which destroys them.
        for (RwTex* texture : build()) {
            if (texture && set)
                RwTexSet_AddTex(set, texture);
            else if (texture)
                RwTex_Release(texture);
            built = built && texture;
        }
        const bool written = built && WriteTextureList(set, s) && RwTexSet_Write(set, s);
        if (set) RwTexSet_Destroy(set);
        return written;
    };
}

}  // namespace mkdata
