// The imposter atlas of a slim box (a pedestrian's proportions, facing +z)
// rendered on the OpenGL device: its red front, blue back and magenta sides
// where the cells' cameras see them, the key colour dropped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/group_name.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/random.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/imposter.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/texture_utilities.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/skinned_box.h"
#include "tools/mkdata/scene_writers.h"

namespace {

// The front is 0.5 wide and the side 0.3, a difference the pixel counts at the end of the test
// rely on.
constexpr float kHalfWidth = 0.25f, kHeight = 1.8f, kHalfDepth = 0.15f;
// Magenta is the key colour, so the two faces painted with it must vanish from the atlas, leaving
// holes where a side is seen.
constexpr RwColour32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kMagenta{255, 0, 255, 255},
    kGrey{128, 128, 128, 255};

// What scene files carry, and the particles the program always has (the
// world plug-in is the engine fixture's).
bool AttachPlugins() {
    // The chain stops at the first plug-in that fails to attach, and the false result is handed
    // back to the engine's start.
    return RpBoneTree_PluginAttach() && RpBoneSkin_PluginAttach() && RpDeltaShape_AttachPlugin() &&
           RpMatEffect_PluginAttach() && RpUserTag_Attach() && RtKeyAnim_PluginAttach() &&
           RpMatUVAnim_Attach() && RpCurve_Attach() && RpTexAnisotropy_Attach() &&
           RpRandGen_AttachPlugin() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
           RegisterFrameworkPlugins({FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY,
                                     FW_ID_MATERIAL, FW_ID_CAMERA, 0}) == 1;
}

// Six faces of four prelit corners, each drawn from both sides (the depth
// test keeps the nearest).
RpClump* SlimBox() {
    // Faces share no corners, since each corner holds one prelit colour: 6 x 4 = 24 vertices. Each
    // face takes two triangles in both windings, which makes 6 x 4 = 24 triangles as well.
    RpGeomData* geometry = RpGeomData_Create(24, 24, RP_GEOM_PRELIT);
    RwVec3* positions = geometry->shapeTargets[0].positions;
    const float x = kHalfWidth, z = kHalfDepth, h = kHeight;
    const RwVec3 faces[6][4] = {
        {{-x, 0, z}, {x, 0, z}, {x, h, z}, {-x, h, z}},      // front, +z
        {{-x, 0, -z}, {x, 0, -z}, {x, h, -z}, {-x, h, -z}},  // back
        {{x, 0, -z}, {x, 0, z}, {x, h, z}, {x, h, -z}},      // sides
        {{-x, 0, -z}, {-x, 0, z}, {-x, h, z}, {-x, h, -z}},
        {{-x, h, -z}, {x, h, -z}, {x, h, z}, {-x, h, z}},  // top and bottom
        {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}},
    };
    // Runs parallel to the faces above, so reordering one table means reordering the other.
    const RwColour32 colours[6] = {kRed, kBlue, kMagenta, kMagenta, kGrey, kGrey};
    RpSurfaceMat* material = RpSurfaceMat_Create();
    for (int face = 0, triangle = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) {
            positions[4 * face + k] = faces[face][k];
            geometry->prelit[4 * face + k] = colours[face];
        }
        const uint16_t v = uint16_t(4 * face);
        // The corners go round the face, so (0, 1, 2) and (0, 2, 3) cover it; the last two
        // triangles repeat these with the winding reversed. Face 2 starts at vertex 8 and gives
        // (8, 9, 10), (8, 10, 11), (8, 10, 9) and (8, 11, 10).
        const uint16_t corners[4][3] = {{v, uint16_t(v + 1), uint16_t(v + 2)},
                                        {v, uint16_t(v + 2), uint16_t(v + 3)},
                                        {v, uint16_t(v + 2), uint16_t(v + 1)},
                                        {v, uint16_t(v + 3), uint16_t(v + 2)}};
        for (const auto& c : corners) {
            RpGeomData_SetTriangleVertices(geometry, triangle, c[0], c[1], c[2]);
            // The index moves on here, after both calls have used it for the same triangle.
            RpGeomData_SetTriangleMaterial(geometry, triangle++, material);
        }
    }
    // Gives up only the creator's reference; the triangles still use the material. The geometry is
    // let go in the same way once the atomic has it.
    RpSurfaceMat_Destroy(material);
    // The sphere is computed from the positions and the mesh set from the triangles and their
    // materials, so both steps have to follow the loop.
    RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0], &geometry->shapeTargets[0].sphere);
    RpGeomData_BuildMeshSet(geometry);
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* atomic = RpDrawable_Create();
    atomic->object.flags = RP_DRAWABLE_RENDER;
    RpDrawable_SetXform(atomic, clump->xform);
    RpDrawable_SetGeometry(atomic, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, atomic);
    return clump;
}

// The stream nests as slim { box, slim_idle01 { anim }, slim_walk { anim } }, so each group needs
// its matching end. Both animations are the same bend, and the box carries no skin, so they cannot
// change its shape.
std::vector<uint8_t> ModelFile() {
    const auto group = [](const char* name) {
        return [name](RwByteStream* s) { return RwGroupName_StreamWrite(name, s) != nullptr; };
    };
    const auto end = [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; };
    // The animation may fail to be made; the writer then reports false and there is nothing to
    // destroy.
    const auto anim = [](RwByteStream* s) {
        RtKeyAnim* made = test::skinned_box::MakeBendAnim();
        const bool written = made && RtKeyAnim_StreamWrite(made, s) != 0;
        if (made) RtKeyAnim_Destroy(made);
        return written;
    };
    const auto box = [](RwByteStream* s) {
        RpClump* clump = SlimBox();
        const bool written = RpClump_StreamWrite(clump, s) != nullptr;
        RpClump_Destroy(clump);
        return written;
    };
    return mkdata::WriteSceneBytes(
        {group("slim"), box, group("slim_idle01"), anim, end, group("slim_walk"), anim, end, end});
}

class GlImposterTest : public ::testing::Test {
protected:
    // Scene resources are released while the engine still runs, and the file manager closes before
    // the members, the temporary tree among them, are destroyed.
    void TearDown() override {
        SceneContext_Reset();
        RwFileSys_CloseManager();
        engine.Stop();
    }

    test::GlEngine engine{16};
    test::TempTree tree;
};

// Does not own the image; the test destroys it at the end.
struct Atlas {
    RwBitmap* image;
    const uint8_t* At(int x, int y) const { return image->pixels + y * image->stride + 4 * x; }
    // Allows each channel to be off by 8, so a red of 247 still counts as 255.
    bool Is(int x, int y, RwColour32 c) const {
        const uint8_t* p = At(x, y);
        return std::abs(p[0] - c.red) <= 8 && std::abs(p[1] - c.green) <= 8 &&
               std::abs(p[2] - c.blue) <= 8 && std::abs(p[3] - c.alpha) <= 8;
    }
    // Opaque pixels in the cell of the idle half, row 0.
    int Opaque(int column) const {
        // Cells are 25.5 pixels wide, so the column is multiplied before the halving: column 5
        // starts at 5 * 51 / 2 = 127, where 5 * 25 would give 125. Counting 25 pixels from there
        // stays inside the cell. A pixel counts as soon as its alpha is not zero.
        int count = 0;
        for (int y = 0; y < 51; ++y)
            for (int x = 0; x < 25; ++x) count += At(column * 51 / 2 + x, y)[3] != 0;
        return count;
    }
};

TEST_F(GlImposterTest, TheAtlasShowsTheBoxFromEachSideWithTheKeyColourDropped) {
    ASSERT_TRUE(engine.Start(AttachPlugins)) << "no OpenGL device";
    ASSERT_NE(test::MountTree(tree), nullptr);
    const std::vector<uint8_t> model = ModelFile();
    ASSERT_FALSE(model.empty());
    // The imposter below asks for slim.rws while the file is stored as slim_&.rws; the two names
    // belong together.
    tree.write("Models/slim_&.rws", std::string(model.begin(), model.end()));

    Imposter imposter;
    ASSERT_TRUE(imposter.CreateImposter("Models/slim.rws", "slim"));
    ASSERT_NE(imposter.texture, nullptr);
    Atlas atlas{CopyRasterToNewImage(imposter.texture->surface)};
    ASSERT_NE(atlas.image, nullptr);
    // The cell positions below assume this width: two halves of 256, each with cells 51 high.
    ASSERT_EQ(atlas.image->width, 512);
    const RwColour32 clear{0, 0, 0, 0};
    // Row 9 ends at 10 * 51 = 510, so it is the last whole row that fits in 512.
    for (int row : {0, 9})
        for (int half : {0, 1}) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(half));
            // These aim at the middle of a cell: row 9 gives y = 484, and column 5 starts at x =
            // 127 in the first half and 383 in the second. Adding 12 reaches the centre of a cell
            // 25.5 wide, while 1 and 23 fall beside the box.
            const int y = row * 51 + 25, x0 = half * 256, x5 = half * 256 + 5 * 51 / 2;
            EXPECT_TRUE(atlas.Is(x0 + 12, y, kBlue));  // from behind
            EXPECT_TRUE(atlas.Is(x5 + 12, y, kRed));   // from the front
            EXPECT_TRUE(atlas.Is(x0 + 1, y, clear));
            EXPECT_TRUE(atlas.Is(x5 + 23, y, clear));
        }
    // Covers the whole atlas, including the cells not sampled above, and the tolerance of 8 also
    // catches nearly magenta pixels.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) ASSERT_FALSE(atlas.Is(x, y, kMagenta)) << x << ", " << y;
    // Seen from 72 degrees the magenta side fills most of the outline.
    EXPECT_GT(atlas.Opaque(0), 300);
    // Column 5 is half a turn from column 0, so a column is 36 degrees and column 2 is 72. There
    // the blue back shrinks to about 0.5 cos 72 = 0.15 and the side shows about 0.3 sin 72 = 0.29.
    // With the side dropped, roughly 0.15 / 0.5 = 31% of column 0 remains; with it kept, the ratio
    // would be near 88% and fail the 60% limit.
    EXPECT_LT(atlas.Opaque(2), atlas.Opaque(0) * 6 / 10);
    RwBitmap_Destroy(atlas.image);
}

}  // namespace
