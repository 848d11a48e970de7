#pragma once
// The generator's scenes written into the fixture's folder, then read back
// the way the game reads them (engine on the recording device, style guides
// loaded), with the measures the shop's rules take of the scenery: which
// drawables are floor, their boxes in the world, and whether a walk cell is
// clear of everything else between 1.27 and 38.1 above its floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_style_guide.h"
#include "tests/framework/scene/files/scene_fixture.h"
#include "tools/mkdata/scene_files.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_files_test {

constexpr float kCell = mkdata::kShopCell;

// One drawable of a clump with its first material's name and world box.
struct Piece {
    RpDrawable* atomic;
    std::string material;
    RwBounds3 box;
};

inline bool IsFloor(const std::string& material) {
    std::string lower = material;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.rfind("mat_floor", 0) == 0;
}

inline std::vector<Piece> Pieces(RpClump* clump) {
    std::vector<Piece> pieces;
    for (RpDrawable* atomic : CollectClumpAtomics(clump)) {
        RpGeomData* geometry = atomic->geometry;
        const RwXformMatrix* place = RwXform_GetWorldMatrix(atomic->object.xform);
        std::vector<RwVec3> points(size_t(geometry->numVertices));
        RwVec3_TransformPoints(points.data(), geometry->shapeTargets[0].positions,
                               geometry->numVertices, place);
        RwBounds3 box{};
        RwBounds3_FromPoints(&box, points.data(), int32_t(points.size()));
        pieces.push_back({atomic, GetMaterialName(geometry->matList.materials[0]), box});
    }
    return pieces;
}

inline bool Overlaps(const RwBounds3& a, const RwBounds3& b) {
    return a.minimum.x < b.maximum.x && b.minimum.x < a.maximum.x && a.minimum.y < b.maximum.y &&
           b.minimum.y < a.maximum.y && a.minimum.z < b.maximum.z && b.minimum.z < a.maximum.z;
}

// The cell under the point, clear of every drawable that is not floor from
// 1.27 to 38.1 above the point's height.
inline bool CellClear(const std::vector<Piece>& pieces, const RwVec3& point) {
    const float col = std::floor(point.x / kCell) * kCell;
    const float row = std::floor(point.z / kCell) * kCell;
    const RwBounds3 cell{{col + kCell, point.y + Inches(15), row + kCell},
                         {col, point.y + Inches(0.5), row}};
    return std::none_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
        // The surroundings' boxes hold the whole shop; their faces lie
        // outside the floor and below it.
        const bool surroundings =
            p.material == mkdata::kShopStreetMaterial || p.material == mkdata::kShopSkyMaterial;
        return !IsFloor(p.material) && !surroundings && Overlaps(p.box, cell);
    });
}

class ShopFilesTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteScenes(tree.root()));
        ASSERT_TRUE(Mkdata_WriteTextureStyleGuide(tree.root()));
        ASSERT_TRUE(Mkdata_WriteMaterialStyleGuide(tree.root()));
        StartEngine();
        ASSERT_TRUE(TextureStyleGuide::Load());
        ASSERT_NE(MaterialStyleGuide::Load("Misc/materialstyleguide.xml"), nullptr);
    }

    void TearDown() override {
        for (RWSfile* file : files) file->Release();
        SceneTest::TearDown();
    }

    // Released at the end of the test.
    RWSfile* Load(const std::string& name) {
        RWSfile* file = RWSfile::Load(name.c_str(), 0);
        if (file) files.push_back(file);
        return file;
    }

    // The scenery the file's world holds.
    static RpClump* Scenery(const RWSfile* file) {
        return file->worlds.empty() ? nullptr : FwWorldData_Of(file->worlds[0])->clump;
    }

    // The "frame" elements at any depth of the companion XML.
    static std::vector<XmlNode*> FrameElements(XmlNode* node) {
        std::vector<XmlNode*> frames;
        for (XmlNode* e = node->GetFirstChildRaw(); e; e = e->GetNextSibling()) {
            if (e->GetName() == "frame") frames.push_back(e);
            const std::vector<XmlNode*> inner = FrameElements(e);
            frames.insert(frames.end(), inner.begin(), inner.end());
        }
        return frames;
    }

    std::vector<RWSfile*> files;
};

}  // namespace shop_files_test
