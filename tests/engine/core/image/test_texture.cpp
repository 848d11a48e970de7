/*
 * Reads textures by name from small BMP files written by each test and checks the pixels that end
 * up in the in-memory surfaces. A read looks for the name among existing textures first, and
 * otherwise loads an image, or one per mip level, into a new surface. The current set and the two
 * mip switches are global state that steers RwTex_Read, so tests set them before reading. Many
 * tests finish by checking that no surface or bitmap is left, which ties them to the reference
 * counts: a set holds no extra reference, and destroying it releases its textures once.
 */
#include "engine/core/image/texture.h"

#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture_reader.h"
#include "engine/core/image/texture_set.h"
#include "tests/engine/core/image/image_test.h"
#include "tests/support/bmp_fixture.h"

namespace test {
namespace {

using Colour = std::array<uint8_t, 3>;

class TextureTest : public ImageTest {
protected:
    // The reader registered here is what lets RwTex_Read load the .bmp files that the tests write.
    void SetUp() override {
        ImageTest::SetUp();
        RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
    }

    // Returns the four bytes of one pixel, whatever the surface's format. The index counts pixels,
    // not bytes: in a true-colour level index 3 reads bytes 12 to 15, while in a palettised one it
    // picks a single byte that is then looked up in the palette shared by the levels.
    std::vector<uint8_t> LevelPixel(const RwSurface* surface, size_t level, size_t index = 0) {
        const MemorySurfaces::Storage* storage = memory->Find(surface);
        const auto& pixels = storage->levels[level].pixels;
        if (!(surface->format & RW_SURFACE_FORMAT_PAL8))
            return {pixels.begin() + 4 * index, pixels.begin() + 4 * index + 4};
        const uint8_t* entry = storage->palette.data() + 4 * pixels[index];
        return {entry, entry + 4};
    }
};

TEST_F(TextureTest, ReadingANameTwiceSharesTheTextureWhateverTheCase) {
    WriteFile("wood.bmp", SolidBmp(4, 4, 10, 20, 30));
    RwTex* texture = RwTex_Read("wood", nullptr);
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->name, "wood");
    EXPECT_STREQ(texture->maskName, "");
    // The low byte is the filter and the two nibbles above it are the U and V addressing, so a
    // freshly read texture has 1 for all three.
    EXPECT_EQ(texture->filterAddressing, 0x1101u);
    EXPECT_EQ(texture->refCount, 1);
    EXPECT_EQ(texture->set, RwTexSet_GetCurrent());
    ASSERT_TRUE(texture->surface);
    EXPECT_TRUE(texture->surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED);
    EXPECT_EQ(LevelPixel(texture->surface, 0), (std::vector<uint8_t>{10, 20, 30, 255}));

    EXPECT_EQ(RwTex_Read("Wood", nullptr), texture);
    EXPECT_EQ(texture->refCount, 2);
    // Two reads gave two references. The first release just lowers the count, and the surface goes
    // with the second.
    RwTex_Release(texture);
    EXPECT_EQ(memory->surfaces.size(), 1u);
    RwTex_Release(texture);
    EXPECT_TRUE(memory->surfaces.empty());
}

TEST_F(TextureTest, AMissingTextureRaisesCoreErrorTwentyTwo) {
    EXPECT_FALSE(RwTex_Read("nothing", nullptr));
    RwFault fault;
    RwFault_Take(&fault);
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_NO_TEXTURE);
}

TEST_F(TextureTest, WithoutACurrentSetEverySetIsSearchedAndNewTexturesStayAlone) {
    WriteFile("wood.bmp", SolidBmp(2, 2, 1, 1, 1));
    WriteFile("stone.bmp", SolidBmp(2, 2, 2, 2, 2));
    RwTexSet* set = RwTexSet_Create();
    RwTexSet_MakeCurrent(set);
    RwTex* wood = RwTex_Read("wood", nullptr);
    ASSERT_EQ(wood->set, set);

    RwTexSet_MakeCurrent(nullptr);
    // The lookup ignores case here too, and it adds a second reference to wood.
    EXPECT_EQ(RwTex_Read("WOOD", nullptr), wood);
    RwTex* stone = RwTex_Read("stone", nullptr);
    ASSERT_TRUE(stone);
    // Belonging to no set, stone has to be released by its reader; destroying the set would not
    // reach it.
    EXPECT_EQ(stone->set, nullptr);
    RwTex_Release(stone);
    // One of wood's two references remains after this, and destroying the set drops it.
    RwTex_Release(wood);
    RwTexSet_Destroy(set);
    EXPECT_TRUE(memory->surfaces.empty());
}

TEST_F(TextureTest, NamesKeepThirtyOneCharacters) {
    RwTex* texture = RwTex_Create(nullptr);
    // Thirty-one characters plus the terminator fill the name field, so this length must pass
    // without a fault. One more is cut back to 31 and reported.
    const std::string kept(31, 'k');
    RwTex_SetName(texture, kept.c_str());
    EXPECT_EQ(texture->name, kept);
    EXPECT_EQ(TakeFault(), RW_FAULT_EMPTY);

    RwTex_SetMaskName(texture, (kept + "x").c_str());
    EXPECT_EQ(texture->maskName, kept);
    EXPECT_EQ(TakeFault(), RW_ERR_NAME_TOO_LONG);
    RwTex_Release(texture);
}

TEST_F(TextureTest, DestroyingASetReleasesEachTextureOnceAndDetachesSurvivors) {
    RwTexSet* set = RwTexSet_Create();
    RwTexSet_MakeCurrent(set);
    RwTex* kept = RwTex_Create(RwSurface_Create(2, 2, 0, 4));
    RwTex* dropped = RwTex_Create(RwSurface_Create(2, 2, 0, 4));
    RwTex_SetName(kept, "kept");
    RwTexSet_AddTex(set, kept);
    RwTexSet_AddTex(set, dropped);
    // With a count of 2, kept survives the set's single release and loses its set pointer, whereas
    // dropped goes from 1 to 0 and takes its surface with it.
    ++kept->refCount;  // held elsewhere too

    RwTexSet_Destroy(set);
    EXPECT_EQ(RwTexSet_GetCurrent(), nullptr);
    EXPECT_EQ(kept->set, nullptr);
    EXPECT_EQ(kept->refCount, 1);
    EXPECT_EQ(memory->surfaces.size(), 1u);
    EXPECT_EQ(RwTex_DefaultFind("kept"), nullptr);  // in no set any more
    RwTex_Release(kept);
    EXPECT_TRUE(memory->surfaces.empty());
}

TEST_F(TextureTest, SetsListNewestFirstAndIteratorsMayReleaseAsTheyGo) {
    RwTexSet* set = RwTexSet_Create();
    RwTex* first = RwTex_SetName(RwTex_Create(nullptr), "same");
    RwTex* second = RwTex_SetName(RwTex_Create(nullptr), "SAME");
    RwTexSet_AddTex(set, first);
    RwTexSet_AddTex(set, second);
    // Names match without regard to case, so both textures qualify and the one added last wins.
    EXPECT_EQ(RwTexSet_FindTex(set, "same"), second);
    EXPECT_EQ(RwTexSet_FindTex(set, nullptr), nullptr);

    int visited = 0;
    RwTexSet_ForEachTex(
        set,
        [](RwTex* texture, void* data) {
            ++*static_cast<int*>(data);
            // This drops the last reference while the walk is standing on the texture, so
            // RwTexSet_ForEachTex has to fetch the next link before it calls back. The pointer
            // returned afterwards may be tested but not followed.
            RwTex_Release(texture);
            return texture;
        },
        &visited);
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(RwTexSet_FindTex(set, "same"), nullptr);
    RwTexSet_Destroy(set);
}

TEST_F(TextureTest, MipNamesAppendTheLevelAsOneHexDigit) {
    struct Case {
        int32_t level;
        const char* name;
        const char* mask;
    };
    // One hex digit covers levels 1 to 15, so 3 becomes "m3" and 10 becomes "ma". Level 0 is the
    // base image and keeps its plain name, and 16 does not fit in one digit and leaves both names
    // untouched.
    for (const Case& c : {Case{3, "brickm3", "brickmaskm3"}, Case{10, "brickma", "brickmaskma"},
                          Case{0, "brick", "brickmask"}, Case{16, "brick", "brickmask"}}) {
        // The names are edited in place, so the buffers need room for the two added characters and
        // the terminator.
        char name[16] = "brick";
        char mask[16] = "brickmask";
        RwTex_DefaultMipName(name, mask, c.level, 0);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(mask, c.mask);
    }
    char name[16] = "brick";
    // An empty mask name means there is no mask. It must stay empty rather than become "m1", which
    // would name a file.
    char mask[16] = "";
    RwTex_DefaultMipName(name, mask, 1, 0);
    EXPECT_STREQ(mask, "");
}

TEST_F(TextureTest, MipmappedReadLoadsOneImagePerLevelAtThatLevelsSize) {
    WriteFile("grass.bmp", SolidBmp(8, 8, 255, 0, 0));
    WriteFile("grassm1.bmp", SolidBmp(4, 4, 0, 255, 0));
    WriteFile("grassm2.bmp", SolidBmp(5, 3, 0, 0, 255));  // resized to 2x2
    WriteFile("grassm3.bmp", SolidBmp(1, 1, 9, 9, 9));
    RwTex_SetMipLevelsEnabled(1);
    RwTex* grass = RwTex_Read("grass", nullptr);
    ASSERT_TRUE(grass);
    const MemorySurfaces::Storage* storage = memory->Find(grass->surface);
    // An 8 x 8 base gives levels of 8, 4, 2 and 1.
    ASSERT_EQ(storage->levels.size(), 4u);
    EXPECT_EQ(storage->writes, 4);
    EXPECT_EQ(LevelPixel(grass->surface, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(LevelPixel(grass->surface, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    // Index 3 is the last pixel of the 2 x 2 level, so this also shows that the resized image
    // reaches the far corner.
    EXPECT_EQ(LevelPixel(grass->surface, 2, 3), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(LevelPixel(grass->surface, 3), (std::vector<uint8_t>{9, 9, 9, 255}));
    // The level suffixes used to find the files must not end up in the texture's own name.
    EXPECT_STREQ(grass->name, "grass");
    RwTex_Release(grass);
}

TEST_F(TextureTest, AMissingMipLevelFailsTheReadAndLeavesNothing) {
    WriteFile("grass.bmp", SolidBmp(4, 4, 255, 0, 0));
    // A 4 x 4 texture needs levels of 4, 2 and 1, and there is no grassm2.bmp for the last. By
    // then two levels have loaded, and they must be undone.
    WriteFile("grassm1.bmp", SolidBmp(2, 2, 0, 255, 0));
    RwTex_SetMipLevelsEnabled(1);
    const int32_t bitmaps = LiveBitmaps();
    EXPECT_FALSE(RwTex_Read("grass", nullptr));
    EXPECT_TRUE(memory->surfaces.empty());
    EXPECT_EQ(LiveBitmaps(), bitmaps);
}

TEST_F(TextureTest, PalettisedMipLevelsShareOnePalette) {
    const std::vector<Colour> colours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    // Each level has its own palette, the colour at a different index.
    WriteFile("leaf.bmp", PaletteBmp(4, 4, {{0, 0, 0}, colours[0]}, 1));
    WriteFile("leafm1.bmp", PaletteBmp(2, 2, {colours[1]}, 0));
    WriteFile("leafm2.bmp", PaletteBmp(1, 1, {{1, 1, 1}, {2, 2, 2}, colours[2]}, 2));
    RwTex_SetMipLevelsEnabled(1);
    RwTex* leaf = RwTex_Read("leaf", nullptr);
    ASSERT_TRUE(leaf);
    // Checked first because LevelPixel reads true-colour surfaces too, and the colours alone would
    // not show that the palette was kept.
    ASSERT_TRUE(leaf->surface->format & RW_SURFACE_FORMAT_PAL8);
    // The stored indices can't be copied as they are. Level 1 uses index 0 of its own palette,
    // which in level 0's palette is black, so the indices have to be remapped to a common palette
    // for the colours to survive.
    for (size_t level = 0; level < 3; ++level) {
        const Colour& c = colours[level];
        EXPECT_EQ(LevelPixel(leaf->surface, level), (std::vector<uint8_t>{c[0], c[1], c[2], 255}))
            << "level " << level;
    }
    RwTex_Release(leaf);
}

TEST_F(TextureTest, AutomaticMipmapsAreBuiltFromLevelZeroWhenItsLockIsReleased) {
    WriteFile("sky.bmp", SolidBmp(4, 4, 40, 80, 120));
    RwTex_SetMipLevelsEnabled(1);
    // No skym1.bmp or skym2.bmp is written: with automatic mipmaps the base image alone must be
    // enough.
    RwTex_SetAutoMipEnabled(1);
    RwTex* sky = RwTex_Read("sky", nullptr);
    ASSERT_TRUE(sky);
    EXPECT_TRUE(sky->surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP);  // restored afterwards
    EXPECT_EQ(memory->mipRebuilds, 1);
    EXPECT_EQ(memory->Find(sky->surface)->levels.size(), 3u);
    EXPECT_EQ(LevelPixel(sky->surface, 2), (std::vector<uint8_t>{40, 80, 120, 255}));
    EXPECT_TRUE(sky->surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED);
    RwTex_Release(sky);
}

TEST_F(TextureTest, TheMipGeneratorKeepsTheCallersBitmap) {
    RwSurface* surface = RwSurface_Create(4, 4, 0, 0x8504);
    RwBitmap* image = MakeBitmap(4, 4, 8);
    SetEntry(image, 0, 7, 14, 21, 255);
    // Counted after the image was made, so an equal count later means both that the scaled copies
    // were freed and that the caller's bitmap was not.
    const int32_t bitmaps = LiveBitmaps();
    ASSERT_TRUE(RwTex_FillMipLevels(surface, image));
    EXPECT_EQ(LiveBitmaps(), bitmaps);
    EXPECT_EQ(LevelPixel(surface, 2), (std::vector<uint8_t>{7, 14, 21, 255}));
    RwBitmap_Destroy(image);
    RwSurface_Destroy(surface);
}

TEST_F(TextureTest, ResizedPalettisedImagesAreQuantisedBackToTheirDepth) {
    WriteFile("flag.bmp", PaletteBmp(6, 6, {{0, 0, 0}, {250, 10, 10}}, 1));
    // Width and height go in as the wanted size, which makes the 6 x 6 file shrink to 4 x 4.
    int32_t width = 4, height = 4, depth = 0;
    uint32_t flags = 0;
    RwBitmap* image = RwTex_ReadImage("flag", nullptr, 4, &width, &height, &depth, &flags);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->depth, 8);
    // Quantising may renumber the palette, so the colour behind the index is compared instead of
    // the index itself.
    EXPECT_EQ(Entry(image, *Pixel(image, 3, 3)), (std::vector<uint8_t>{250, 10, 10, 255}));
    RwBitmap_Destroy(image);
}

TEST_F(TextureTest, AMaskedTextureTakesItsAlphaFromTheMask) {
    WriteFile("wall.bmp", SolidBmp(2, 2, 90, 90, 90));
    // The three channels differ on purpose. The alpha expected below is 77, the largest of them,
    // where an average would give 29.
    WriteFile("wallmask.bmp", SolidBmp(2, 2, 0, 77, 10));
    memory->proposePalettes = false;
    RwTex* wall = RwTex_Read("wall", "wallmask");
    ASSERT_TRUE(wall);
    EXPECT_STREQ(wall->maskName, "wallmask");
    EXPECT_EQ(LevelPixel(wall->surface, 0), (std::vector<uint8_t>{90, 90, 90, 77}));
    RwTex_Release(wall);
}

}  // namespace
}  // namespace test
