#pragma once

// The advertising's world: the city tests' Seattle with the generated
// texts, the city's services filled by the city itself (the loader's
// landmark entries among them), the company's session, the sounds played
// and a mouse over the window. Shops are opened on sites to reach the two-
// and three-shop thresholds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_projection.h"
#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/city/city_services.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/vector_expect.h"

namespace adverts_test {

inline constexpr char kBleep[] = "Bleeps/earn_money_delay2notes";

class PlayedSounds : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    std::vector<std::string> played;
};

class AdvertsTest : public city_test::CityInputTest {
protected:
    void SetUp() override {
        CityInputTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        GameServices services = GetGameServices();
        City_FillGameServices(services);
        SetGameServices(&services);
        savedSounds = gSoundInterface;
        gSoundInterface = &sounds;
        CreateGameSession();
        // Loaded again with the texts, so the dialogs' captions have widths.
        city->Unload();
        ASSERT_TRUE(city->Load(0));
        app->screens->SetMode(GameMode::City);
        FakeLog_Clear();
    }
    void TearDown() override {
        DestroyGameSession();
        gSoundInterface = savedSounds;
        CityInputTest::TearDown();
    }

    static Company& Firm() { return *GetGame().company; }
    static CityDef& City() { return *Firm().GetCity(); }
    static ShopSite& Site(int i) { return *City().GetSites().at(size_t(i)); }
    CityBillboards& Billboards() { return *city->Billboards(); }
    CityLandmark& Landmark() { return city->Landmark(); }
    // Open shops on sites 0 .. count-1.
    void OpenShops(int count) {
        for (int i = 0; i < count; ++i) ShopAt(1, i).SetClosed(false);
    }
    int Played(const std::string& name) const {
        return int(std::count(sounds.played.begin(), sounds.played.end(), name));
    }
    RwVec3 Locator(const std::string& name) const {
        RwXform* frame = city->File()->FindLocator(name.c_str());
        EXPECT_NE(frame, nullptr) << name;
        return frame ? RwXform_GetWorldMatrix(frame)->pos : RwVec3{};
    }
    static RwVec3 PositionOf(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform)->pos; }
    // The game model's end of a working day.
    static void EndDay() {
        GameSession& session = *GetGame().session;
        session.Resume();
        session.SetTime(float(session.GetDay()) * GameClock::kDay + GameClock::kEvening);
        session.Update(0.01f);
    }

    PlayedSounds sounds;
    SoundInterface* savedSounds = nullptr;
};

}  // namespace adverts_test
