// Seeds of the shop scene target: a small generated shop (a floor of one
// quad, its counter points, an entrance, a chair and a camera), without its
// textures so that nearly every byte left is one the shop's load reads.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/chunk.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/rws_texture_list.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/shop_scene.h"

namespace seeds {

namespace {

constexpr float C = mkdata::kShopCell;

RwVec3 At(float col, float row, float y = 0.0f) { return {(col + 0.5f) * C, y, (row + 0.5f) * C}; }

mkdata::ShopDescription SmallShop() {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    shop.columns = 12;
    shop.rows = 10;
    shop.floorQuadCells = 12;
    shop.walls = shop.counter = shop.tables = shop.platform = shop.styledProps = false;
    const RwVec3 back{0.0f, 0.0f, -1.0f};
    shop.locators = {{"queue00", At(5, 5), back}, {"register00", At(5, 7, Inches(15)), back},
                     {"serve00", At(5, 8), back}, {"entrance0", At(6, 1)},
                     {"entrance0_0", At(6, 3)},   {"chair00a", At(2, 2), {1.0f, 0.0f, 0.0f}},
                     {"robWp0", At(9, 2)},        {"test0", At(3, 3)}};
    shop.cameras = {{"Cam01", {6 * C, 60.0f, -20.0f}, At(6, 5), true, 10, 10, 5, 5, 40, 70}};
    return shop;
}

// The top-level chunks but the texture list and dictionary.
Bytes WithoutTextures(const Bytes& bytes) {
    Bytes kept;
    for (size_t offset = 0; offset + RW_CHUNK_HEADER_BYTES <= bytes.size();) {
        const size_t end = offset + RW_CHUNK_HEADER_BYTES + U32At(bytes, offset + 4);
        if (end > bytes.size()) fuzz::Fail("a shop seed's chunk runs past its end");
        const uint32_t type = U32At(bytes, offset);
        if (type != FW_CHUNK_TEXTURE_LIST && type != RW_CHUNK_TEXTURE_SET)
            kept.insert(kept.end(), bytes.begin() + long(offset), bytes.begin() + long(end));
        offset = end;
    }
    return kept;
}

Bytes WrittenShop(const mkdata::ShopDescription& shop) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velloran-shop-seed-" + std::to_string(getpid()));
    if (!mkdata::WriteShopScene(folder.string(), shop)) fuzz::Fail("a shop seed was not written");
    std::ifstream in(folder / RWSfile::MakeSceneFileName(shop.file), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return WithoutTextures(bytes);
}

}  // namespace

void WriteShops() { Save("shop_scene", "small", WrittenShop(SmallShop())); }

}  // namespace seeds
