// Fuzz target: material style guides, loaded and applied to a clump of a
// plain atomic and a billboard of two islands, then written back as styles.

#include "engine/core/xform.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/xml_node.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

constexpr char kStyleGuideFileName[] = "materialstyleguide.xml";

void Name(RpSurfaceMat* material, const char* name) {
    // A negative index means the tag could not be added, and the material then stays unnamed.
    const int32_t tag = RpUserTag_AddOnSurfaceMat(material, "name", RP_USER_TAG_STRING, 1);
    if (tag >= 0) RpUserTag_SetString(RpUserTag_GetOnSurfaceMat(material, tag), 0, name);
}

// Two quads sharing no edge, their first material named.
void AddAtomic(RpClump* clump, const char* materialName) {
    RpGeomData* g = RpGeomData_Create(8, 4, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
    // Each object is created only if the one before it was, so a null material stands for a
    // failure at any step. The branch below then frees whatever exists, newest first.
    RpDrawable* atomic = g ? RpDrawable_Create() : nullptr;
    RwXform* frame = atomic ? RwXform_Create() : nullptr;
    RpSurfaceMat* material = frame ? RpSurfaceMat_Create() : nullptr;
    if (!material) {
        if (frame) RwXform_Destroy(frame);
        if (atomic) RpDrawable_Destroy(atomic);
        if (g) RpGeomData_Destroy(g);
        return;
    }
    const RwVec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {3, 0, 1}, {4, 0, 1}, {4, 1, 1}, {3, 1, 1}};
    for (int i = 0; i < 8; ++i) g->shapeTargets[0].positions[i] = corners[i];
    // Triangles 0 and 1 share the edge 0-2, and triangles 2 and 3 share 4-6. No triangle joins
    // corners 0 to 3 with 4 to 7, which makes two islands.
    const uint16_t faces[4][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    Name(material, materialName);
    for (int t = 0; t < 4; ++t) {
        RpGeomData_SetTriangleVertices(g, t, faces[t][0], faces[t][1], faces[t][2]);
        RpGeomData_SetTriangleMaterial(g, t, material);
    }
    // This drops only the local reference: the triangles still use the material. The geometry is
    // let go the same way once the atomic holds it.
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(g);
    RpDrawable_SetGeometry(atomic, g, 0);
    RpGeomData_Destroy(g);
    RwXform_AddChild(clump->xform, frame);
    RpDrawable_SetXform(atomic, frame);
    RpClump_AddDrawable(clump, atomic);
}

void readMaterialStyleGuide(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kStyleGuideFileName, data, size);
    if (MaterialStyleGuide::Load(kStyleGuideFileName)) {
        RpClump* clump = RpClump_Create();
        // The clump needs its own frame first, because AddAtomic hangs each atomic's frame beneath
        // it.
        if (clump && (clump->xform = RwXform_Create())) {
            AddAtomic(clump, "mat");
            AddAtomic(clump, "board");
            MaterialStyleGuide::ApplyToClump(MaterialStyleGuide::FindScene("Shops/Models/shop.rws"),
                                             clump, "shop", false);
            MaterialStyleGuide::FindPfx("shop", "smoke01");
            // Each style element built belongs to this loop, which deletes it at once. Deleting
            // null does nothing.
            for (RpDrawable* atomic : CollectClumpAtomics(clump))
                delete MaterialStyleGuide::BuildStyleElement(atomic);
        }
        if (clump) RpClump_Destroy(clump);
    }
    // Unloading also follows a failed load, so no guide is carried over to the next input.
    MaterialStyleGuide::Unload();
}

}  // namespace

VELLORAN_FUZZ_TARGET(material_style_guide) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readMaterialStyleGuide);
}
