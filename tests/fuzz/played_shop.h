#pragma once
// The shop of city 0's first site at a level, in a game session at speed 1,
// with the customers' models prepared, a scene of it loaded and girl 0
// posted from her record at the counter: the world the shop's and the
// mini-games' targets play in. Scene() is null when the data does not load.

#include <memory>

#include "tests/support/shop/test_shop_scene.h"

namespace fuzz {

class PlayedShop {
public:
    explicit PlayedShop(int level);
    ~PlayedShop();
    PlayedShop(const PlayedShop&) = delete;
    PlayedShop& operator=(const PlayedShop&) = delete;

    shop_test::TestShopScene* Scene() const { return loaded_ ? scene_.get() : nullptr; }

private:
    std::unique_ptr<shop_test::TestShopScene> scene_;
    bool loaded_ = false;
};

}  // namespace fuzz
