// The driver started with the world plug-in attached through the driver's
// hooks, a camera drawing into the main window, and small builders of the
// geometry, textures and lights the geometry-path tests draw.
#pragma once

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/core/image/texture.h"
#include "engine/core/resource_arena.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_reset.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_module.h"

namespace d3d9_driver_test {

// Supplies a started world, and the objects to draw in it, to tests that derive from the fixture.
// StartWorld has to succeed first; then Quad, Texture, Light and Place build objects and note each
// one in a list. TearDown walks these lists and frees everything before the base fixture shuts
// down, so a test that stops halfway still cleans up. LinesOf picks calls out of the recorded log
// for the checks.
inline constexpr RwColourF kWhite = {1, 1, 1, 1};

// Whatever a builder returns belongs to the fixture. A test that destroys such an object itself
// would have it destroyed again in TearDown.
class WorldRenderTest : public CameraTest {
protected:
    // The world plug-in attached (the driver's install gave it the driver's
    // hooks), the engine started with a camera.
    bool StartWorld(CapsProfileId profile = CapsProfileId::hw_vs2,
                    const RwMemoryFuncs* memory = nullptr) {
        Script(profile);
        // The order matters: the plug-in is attached between Init and StartCamera, and a failure
        // in either of the first two steps ends the start at once.
        if (!Init(memory) || !RpWorld_AttachPlugin()) return false;
        return StartCamera();
    }

    void TearDown() override {
        // The frame is read before the drawable goes, as the pointer cannot be fetched from a
        // destroyed object. Drawables go before the geometries they were given.
        for (RpDrawable* drawable : drawables) {
            RwXform* xform = drawable->object.xform;
            RpDrawable_Destroy(drawable);
            if (xform) RwXform_Destroy(xform);
        }
        for (RpLight* light : lights) {
            RwXform* xform = light->object.xform;
            RwAttachable_DetachXform(&light->object);
            RpLight_Destroy(light);
            if (xform) RwXform_Destroy(xform);
        }
        for (RpGeomData* geometry : geometries) RpGeomData_Destroy(geometry);
        for (RwTex* texture : textures) RwTex_Release(texture);
        drawables.clear();
        lights.clear();
        geometries.clear();
        textures.clear();
        CameraTest::TearDown();
    }

    // A unit quad facing -z: four vertices, two triangles of one material.
    RpGeomData* Quad(uint32_t format, RpSurfaceMat* material = nullptr, int32_t targets = 1) {
        RpGeomData* g = RpGeomData_Create(4, 2, format);
        if (!g) return nullptr;
        geometries.push_back(g);
        // The geometry already has one target when created, so only the rest are added.
        if (targets > 1) RpGeomData_AddShapeTargets(g, targets - 1);
        static const RwVec3 kCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int32_t t = 0; t < g->numShapeTargets; ++t) {
            RpShapeTarget& target = g->shapeTargets[t];
            for (int v = 0; v < 4; ++v) {
                // Target t is t + 1 times as large, so the second reaches from -2 to 2 and a morph
                // between them shows in the positions.
                target.positions[v] = RwVec3_Scale(kCorners[v], float(t + 1));
                if (target.normals) target.normals[v] = {0, 0, -1};
            }
            RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
        }
        for (int v = 0; v < 4; ++v) {
            // The format decides which arrays exist; missing ones are skipped.
            if (g->prelit) g->prelit[v] = {255, 255, 255, 255};
            for (int32_t n = 0; n < g->numTexSets; ++n)
                g->texCoords[n][v] = {kCorners[v].x > 0 ? 1.0f : 0.0f,
                                      kCorners[v].y > 0 ? 1.0f : 0.0f};
        }
        RpSurfaceMat* own = material ? material : RpSurfaceMat_Create();
        RpGeomData_SetTriangleVertices(g, 0, 0, 1, 2);
        RpGeomData_SetTriangleVertices(g, 1, 0, 2, 3);
        RpGeomData_SetTriangleMaterial(g, 0, own);
        RpGeomData_SetTriangleMaterial(g, 1, own);
        // A material made here is let go once the triangles have it, while one passed in stays the
        // caller's to release.
        if (!material) RpSurfaceMat_Destroy(own);
        RpGeomData_BuildMeshSet(g);
        return g;
    }

    // A drawable of the geometry on its own frame at the position.
    RpDrawable* Place(RpGeomData* geometry, RwVec3 position, float scale = 1.0f) {
        RpDrawable* drawable = RpDrawable_Create();
        RpDrawable_SetGeometry(drawable, geometry, 0);
        RwXform* xform = RwXform_Create();
        const RwVec3 scales = {scale, scale, scale};
        // Scale comes first and the move is applied after it, so the position itself is not
        // scaled: at scale 2 and position (0, 0, 5), corner (1, 1, 0) lands on (2, 2, 5).
        if (scale != 1.0f) RwXform_Scale(xform, &scales, RW_COMBINE_REPLACE);
        RwXform_Translate(xform, &position, RW_COMBINE_POST);
        RpDrawable_SetXform(drawable, xform);
        drawables.push_back(drawable);
        return drawable;
    }

    // A radius of 0 leaves the light with the one it was created with. The frame is only moved,
    // never turned, so a directional light keeps the direction of a new frame.
    RpLight* Light(uint8_t kind, RwColourF colour, RwVec3 position = {0, 0, 0},
                   float radius = 0.0f) {
        RpLight* light = RpLight_Create(kind);
        RpLight_SetColour(light, &colour);
        if (radius > 0.0f) RpLight_SetRadius(light, radius);
        RwXform* xform = RwXform_Create();
        RwXform_Translate(xform, &position, RW_COMBINE_REPLACE);
        RwAttachable_SetXform(&light->object, xform);
        lights.push_back(light);
        return light;
    }

    // A texture whose raster has alpha (8888) or not (565).
    RwTex* Texture(bool alpha) {
        RwSurface* raster = RwSurface_Create(8, 8, 0, alpha ? 0x0504 : 0x0204);
        RwTex* texture = RwTex_Create(raster);
        textures.push_back(texture);
        return texture;
    }

    // Lines from the first draw-related call on, for comparing a frame.
    static std::vector<std::string> LinesOf(const char* call) {
        std::vector<std::string> out;
        for (const std::string& line : Lines())
            if (line.rfind(call, 0) == 0) out.push_back(line);
        return out;
    }

    std::vector<RpDrawable*> drawables;
    std::vector<RpLight*> lights;
    std::vector<RpGeomData*> geometries;
    std::vector<RwTex*> textures;
};

}  // namespace d3d9_driver_test
