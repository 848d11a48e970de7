#pragma once

// A running game's model for the organiser's pages: the shop tests' world
// (the application on the recording device over the generated data, the
// tables, city 0) with the company's cash, loans, up to four own shops with
// recording views among the screens, rivals on chosen sites and hired
// staff, as one description says.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "tests/support/shop/shop_fixture.h"

class RivalShop;

namespace model_kit {

struct OwnShopSpec {
    int site = 0;
    int level = 1;
    // The view's slot 0..3 (screen 0x2000 + slot); -1 for a shop without one.
    int viewSlot = 0;
};

struct RivalSpec {
    int site = 0;
    int chain = 0;  // its id: 0..3 for the chains with icons
    int level = 1;
    float reputation = 100.0f;
};

struct ModelSpec {
    int32_t cash = 3000000;  // hundredths
    std::vector<int32_t> loanKinds;
    std::vector<OwnShopSpec> shops;
    std::vector<RivalSpec> rivals;
    // Girls below 200, general staff from 200; hired only.
    std::vector<int32_t> hired;
};

class GameModelTest : public shop_test::ShopTest {
protected:
    explicit GameModelTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopTest(backend) {}
    void TearDown() override;

    // Applies the description to the company loaded by SetUp.
    void BuildModel(const ModelSpec& spec);
    // One own shop (made when missing), with its view among the screens
    // when the slot is 0..3.
    Shop& OwnShop(const OwnShopSpec& spec);
    RivalShop& PlaceRival(const RivalSpec& spec);
    void Hire(int32_t id);
    // The recording view of that slot, null when none was made.
    ShopScreen* View(int slot) const;

    std::vector<std::unique_ptr<ShopScreen>> views;
};

}  // namespace model_kit
