#pragma once
// Material effects drawn through their pipelines on the recording backend:
// the caps a test chose, then the world and the effects plug-in, and a quad
// of one effects material drawn by the effects drawable pipeline.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/mat_effect_render.h"
#include "tests/engine/d3d9/world_render_fixture.h"

namespace d3d9_driver_test {

enum : uint32_t {
    kPs10 = 0xFFFF0100,
    kPs11 = 0xFFFF0101,
    kOpModulate2x = 0x10,
    kOpMultiplyAdd = 0x1000000,
};

// A bump-mapped quad's format: normals and coordinates.
inline constexpr uint32_t kBumpFormat = RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1;

class MatEffectRenderTest : public WorldRenderTest {
protected:
    // The caps the test changed, then the world and the effects plug-in.
    bool StartEffects() {
        if (!Init() || !RpWorld_AttachPlugin() || !RpMatEffect_PluginAttach()) return false;
        return StartCamera(RW_SURFACE_CAMERA, 64, 64);
    }

    D3DCAPS9& Caps() { return Recording().script.profile.caps; }

    // A quad of one material with the effect type, drawn by the effects
    // pipeline; prelit so that it is drawn lit without lights.
    RpSurfaceMat* Model(uint32_t type, uint32_t format = RP_GEOM_PRELIT) {
        material = RpSurfaceMat_Create();
        RpMatEffect_SetMaterialType(material, type);
        drawable = Place(Quad(format, material), {0, 0, 5});
        RpMatEffect_EnableDrawable(drawable);
        return material;
    }

    void TearDown() override {
        if (material) RpSurfaceMat_Destroy(material);
        material = nullptr;
        WorldRenderTest::TearDown();
    }

    bool Frame() {
        ClearLog();
        if (RwCamera_BeginUpdate(camera) != camera) return false;
        const bool drawn = RpDrawable_Render(drawable) == drawable;
        RwCamera_EndUpdate(camera);
        return drawn;
    }

    static bool Logged(const std::string& line) { return Recording().log.Contains(line); }
    static size_t Draws() { return Count("DrawIndexedPrimitive"); }

    // The material's bump slot given a bump-mapped texture of its own, a
    // step of 1/8 and a coefficient of 0.5.
    RpMatEffectSlot* GiveBumpMap() {
        RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
        RwTex* bumped = Texture(true);
        ++bumped->refCount;  // the slot's own reference
        slot->bump.bumped = bumped;
        slot->bump.texelStep = 0.125f;
        slot->bump.coefficient = -0.5f;  // held negated
        return slot;
    }

    RpMatEffectSlot* BumpModel() {
        Model(RP_MATFX_BUMP, kBumpFormat);
        return GiveBumpMap();
    }

    // The dual slot's second texture (the slot holds its own reference).
    void SetDualTexture(RwTex* texture) {
        RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL);
        ASSERT_NE(slot, nullptr);
        ++texture->refCount;
        slot->dual.texture = texture;
    }

    // The matrices set for the transform state, in the order logged.
    static std::vector<std::vector<float>> Transforms(d3d9::D3DTRANSFORMSTATETYPE state) {
        std::vector<std::vector<float>> out;
        const std::string prefix = "SetTransform " + std::to_string(state) + " ";
        for (const std::string& line : Lines()) {
            if (!line.starts_with(prefix)) continue;
            std::istringstream values(line.substr(prefix.size()));
            std::vector<float> m(16);
            for (float& v : m) values >> v;
            out.push_back(m);
        }
        return out;
    }

    static void ExpectMatrix(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
    }

    RpSurfaceMat* material = nullptr;
    RpDrawable* drawable = nullptr;
};

}  // namespace d3d9_driver_test
