#pragma once
// A real girl placed at the counter shop's first serve point from her
// record, dressed in her outfit.

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_process.h"
#include "tests/game/shop/counter_shop_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {

class FranchiseTest : public CounterShopTest {
protected:
    static constexpr int kGirlId = 0;

    void SetUp() override {
        CounterShopTest::SetUp();
        GetGame().company->ChooseForNewGame(NewGameChoice::Personality, 1);  // losses count in full
        LoadShop();
        for (int product : {kFetched, kCounterOnly}) SetMakeable(product);
        record = GetGirlDef(kGirlId);
        ASSERT_NE(record, nullptr);
        record->SetMorale(150.0f);
        record->SetSecondGauge(150.0f);
        girl = Place(*record, 0);
        ASSERT_NE(girl, nullptr);
    }
    void TearDown() override {
        girl = nullptr;
        CounterShopTest::TearDown();
    }

    // Placed by the scene from her record at her duty's post.
    Zinnet* Place(GirlDef& girlRecord, int duty) {
        girlRecord.SetShop(shop);
        girlRecord.duty = duty;
        if (!scene->AddFranchiseStaff(girlRecord.id)) return nullptr;
        return static_cast<Zinnet*>(scene->FindWorker(girlRecord.id));
    }
    // The company's cash, which her till and her change move.
    static int32_t Cash() { return GetGame().company->GetBookedCash(); }

    GirlDef* record = nullptr;
    Zinnet* girl = nullptr;  // the scene's
};

}  // namespace shop_test
