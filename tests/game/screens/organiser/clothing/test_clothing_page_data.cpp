// The generated clothing wholesaler pages against their classes: every
// label written is bound; and each accessory's icon lies in its type's atlas
// at its record's rectangle.

#include <gtest/gtest.h>
#include <png.h>

#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/clothing_items.h"

#include "tests/game/screens/organiser/clothing/clothing_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tools/mkdata/pda_clothing_pages.h"

namespace clothing_test {
namespace {

TEST_F(ClothingPageTest, EveryWrittenLabelIsBound) {
    BuildModel({});
    // The number of labels is fixed as well, because a label lost from the written page would
    // otherwise go unnoticed: fewer labels would simply mean fewer bindings to check.
    const struct {
        int pageId;
        size_t labels;
    } cases[] = {{kEntry, 2}, {kBrowse, 23}, {kCheckout, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        const PdaPageSpec* spec = Mkdata_ClothingPage(c.pageId);
        ASSERT_NE(spec, nullptr);
        OpenAt(c.pageId);
        const std::vector<std::string> labels = PdaPage_Labels(*spec);
        EXPECT_EQ(labels.size(), c.labels);
        // A fatal failure inside a helper only returns from that helper; the macro makes it end
        // this test too.
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(*organiser->FindPage(c.pageId), labels));
    }
}

// RGBA pixels through libpng's simple reader; empty when unreadable.
std::vector<uint8_t> ReadRgba(const std::string& path, uint32_t& width) {
    png_image image{};
    // libpng's simple reader rejects an image structure whose version has not been set.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Makes libpng convert the file's own format to four bytes a pixel. It has to come before
    // PNG_IMAGE_SIZE, which computes the buffer from this format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    width = image.width;
    return rgba;
}

TEST_F(ClothingPageTest, EachIconIsItsTypesAtlasCellAtItsRecordsRectangle) {
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        uint32_t width = 0;
        const std::vector<uint8_t> atlas =
            ReadRgba(DataPath(std::string(ClothingItems_Atlas(type)) + ".png"), width);
        // The atlas has to be square, since the width also scales v below. At a width of 512, a
        // rectangle from 0.125 to 0.25 has its middle at pixel 96.
        ASSERT_EQ(atlas.size(), size_t(width) * width * 4);
        int cells = 0;
        for (const auto& item : GetGameTables().accessories) {
            if (item->type != type) continue;
            // The middle of the record's rectangle.
            const size_t x = size_t((item->u0 + item->u1) / 2 * float(width));
            const size_t y = size_t((item->v0 + item->v1) / 2 * float(width));
            const uint8_t* pixel = &atlas[(y * width + x) * 4];
            ++cells;
            // The colour is packed with red in the highest of its three bytes, while the pixel's
            // bytes run red, green, blue, alpha.
            const uint32_t rgb = Mkdata_ClothingCellColour(item->id);
            EXPECT_EQ(
                (std::vector<uint8_t>(pixel, pixel + 4)),
                (std::vector<uint8_t>{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}))
                << item->id;
        }
        // A type without records would otherwise pass with nothing compared.
        EXPECT_GT(cells, 0);
    }
}

}  // namespace
}  // namespace clothing_test
