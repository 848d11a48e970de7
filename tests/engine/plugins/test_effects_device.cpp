// The effects plug-ins through the Direct3D 9 driver on the recording
// backend: the rasters of built bump-mapped textures and the sampler states
// of anisotropic textures.

#include <gtest/gtest.h>

#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/plugins/mat_effect_store.h"
#include "tests/engine/plugins/effects_device_test.h"

namespace d3d9_driver_test {
namespace {

// The bump texture is built with and without mipmaps on the base. It takes its width of 8 from the
// base and not from the 4 texel wide bump texture, and its mipmap flags follow the base too. The
// second half covers refusals, where a compressed raster on either side makes the build answer
// null.
TEST_F(EffectsDeviceTest, BumpTexturesTakeTheBaseMipmapsAndRefuseCompressedRasters) {
    for (bool mipmapped : {false, true}) {
        RwTex* base = Filled("base", 8, mipmapped ? uint32_t(RW_SURFACE_CREATE_MIPMAP) : 0u, 40);
        RwTex* bump = Filled("bump", 4, 0, 90);
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpSurfaceMat_SetTexture(material, base);
        RpMatEffect_SetMaterialType(material, RP_MATFX_BUMP);
        ASSERT_EQ(RpMatEffect_SetBumpTexture(material, bump), material);
        const RwSurface* built = RpMatEffect_GetBumpTexture(material)->surface;
        EXPECT_EQ(built->width, 8);
        EXPECT_EQ(RwDxSurface_Ext(built)->format, D3DFMT_A8R8G8B8);
        EXPECT_EQ((built->format & RW_SURFACE_FORMAT_MIPMAP) != 0, mipmapped);
        EXPECT_EQ((built->format & RW_SURFACE_FORMAT_AUTO_MIPMAP) != 0, mipmapped);
        RpSurfaceMat_Destroy(material);
        RwTex_Release(bump);
        RwTex_Release(base);
    }

    RwTex* plain = Filled("plain", 4, 0, 10);
    // DXT1 packs texels into 4x4 blocks, so this raster is one block with no separate pixels to
    // combine.
    RwTex* packed = RwTex_Create(RwDxSurface_CreateWithFormat(4, 4, D3DFMT_DXT1, 4));
    RwTex_SetName(packed, "packed");
    EXPECT_EQ(RpMatEffect_BuildBumpTexture(packed, plain, "a"), nullptr);
    EXPECT_EQ(RpMatEffect_BuildBumpTexture(plain, packed, "b"), nullptr);
    EXPECT_EQ(RpMatEffect_BuildBumpTexture(nullptr, packed, "c"), nullptr);
    TakeFault();
    RwTex_Release(packed);
    RwTex_Release(plain);
}

// In Direct3D, sampler state 5 is the magnification filter, whose value 3 means anisotropic, and
// state 10 is the maximum anisotropy. A texture without a setting must send neither, and one set
// to 8 must send both.
TEST_F(EffectsDeviceTest, AnisotropicTexturesSetTheSamplerWhenBound) {
    EXPECT_EQ(RpTexAnisotropy_GetDeviceMax(),
              uint8_t(Recording().script.profile.caps.MaxAnisotropy));
    RwTex* texture = Filled("t", 4, 0, 0);
    texture->filterAddressing = 0x1102;
    // Emptied right before the bind, so the checks see what the bind itself sent.
    ClearLog();
    RwDxStates_SetStageTexture(texture, 0);
    EXPECT_EQ(Count("SetSamplerState 0 10"), 0u) << Log();
    EXPECT_EQ(Log().find("SetSamplerState 0 5 3"), std::string::npos) << Log();

    RpTexAnisotropy_Set(texture, 8);
    ClearLog();
    RwDxStates_SetStageTexture(texture, 0);
    // The newline ends the match, so a value such as 80 cannot pass for 8.
    EXPECT_NE(Log().find("SetSamplerState 0 10 8\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("SetSamplerState 0 5 3\n"), std::string::npos) << Log();
    RwDxStates_SetStageTexture(nullptr, 0);
    RwTex_Release(texture);
}

}  // namespace
}  // namespace d3d9_driver_test
