// The product models stood on the shelves at each load.

#include <algorithm>
#include <vector>

#include "engine/world/random.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kShelfGap = Inches(0.1);
constexpr float kShelfAngle = 0.13962634f;  // 8 degrees
constexpr int32_t kShelfGroup = 1;
constexpr int32_t kMostOfAProduct = 10;

// A product still being stocked and how many more of its models may be stood.
struct Candidate {
    int32_t id;
    int32_t left;
};

}  // namespace

// Gathers the products the shop can make, each capped at kMostOfAProduct, then places models one
// by one in random order until every candidate is used up or refused.
bool ShopScene::StockShelves() {
    ShelfSet& shelves = assets_.Shelves();
    shelves.Build(World(), assets_.SceneFile(), kShelfGap, kShelfAngle, true, {kShelfGroup});
    std::vector<Candidate> candidates;
    for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
        const ProductDef* product = GetProductDef(id);
        if (!product || !product->clump2.empty()) continue;
        const int32_t count = std::min(shop_->CountMakeable(id, false), kMostOfAProduct);
        if (count > 0) candidates.push_back({id, count});
    }
    while (!candidates.empty()) {
        // Each remaining product is equally likely, however many models it has left. The loop
        // condition keeps the modulus from being zero.
        const auto pick = candidates.begin() + RpRandGen_Next() % candidates.size();
        const int32_t group = GetProductDef(pick->id)->GetRequiredFacility(0);
        const bool placed =
            shelves.PlaceProductInGroup(FindProductModel(pick->id), true, group, nullptr);
        // With 3 left, two placements continue and the third erases the entry. A refused placement
        // erases it at once, so each pass shortens the work and the loop ends.
        if (placed && --pick->left > 0) continue;
        candidates.erase(pick);
    }
    return true;
}
