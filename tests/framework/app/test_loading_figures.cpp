/*
 * Checks the pictures of the loading screen on an opened video subsystem: the figures and their
 * mask, then the backdrop taken from the frame raster. The caller owns what the builders return
 * and destroys or releases it in each case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_ext.h"
#include "framework/app/loading_figures.h"
#include "framework/app/video_subsystem.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

using LoadingFiguresTest = VideoShellTest;

TEST_F(LoadingFiguresTest, FiguresAreDxt1RastersAndTheMaskIsMadeOnce) {
    std::vector<RwSurface*> figures;
    RwTex* mask = nullptr;
    BuildLoadingFigures(&figures, &mask);
    ASSERT_EQ(figures.size(), size_t(kLoadingFigureCount));
    for (RwSurface* figure : figures) EXPECT_EQ(RwDxSurface_Ext(figure)->format, d3d9::D3DFMT_DXT1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(RwDxSurface_Ext(mask->surface)->format, d3d9::D3DFMT_DXT4);
    EXPECT_EQ(mask->surface->width, 128);
    EXPECT_EQ(mask->filterAddressing & 0xFFFF, 0x3302u);

    // The second call gets a non-null mask and must leave it as it is, while the figures are built
    // anew. Hence two sets are destroyed below but the mask is released once.
    RwTex* kept = mask;
    std::vector<RwSurface*> again;
    BuildLoadingFigures(&again, &mask);
    EXPECT_EQ(mask, kept);
    EXPECT_EQ(again.size(), size_t(kLoadingFigureCount));
    for (RwSurface* figure : figures) RwSurface_Destroy(figure);
    for (RwSurface* figure : again) RwSurface_Destroy(figure);
    RwTex_Release(mask);
}

TEST_F(LoadingFiguresTest, TheBackdropCopiesTheFrameAtTheVideoSize) {
    // The backdrop is copied from the frame raster, so the rasters must exist first. Without a
    // frame there is no backdrop.
    video->CreateRasters();
    RwSurface* backdrop = CreateLoadingBackdrop(video->GetFrameRaster(), 320, 240);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->width, 320);
    EXPECT_EQ(backdrop->type, RW_SURFACE_TEXTURE);
    RwSurface_Destroy(backdrop);
    EXPECT_EQ(CreateLoadingBackdrop(nullptr, 320, 240), nullptr);
    video->DestroyRasters();
}

}  // namespace
}  // namespace app_test
