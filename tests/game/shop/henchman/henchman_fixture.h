#pragma once
// The generated level-1 shop in a real shop view with its doors, a real girl
// posted from her record and real customers requested through the scene, a
// game session, the popup queue and the recording mini-game host; the Don's
// henchman sent in by the scene. The demand's texts read as short tags.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/mini_game_host.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/henchman_dialog.h"
#include "game/shop/patron.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop_site_test_seam.h"

namespace shop_test {

class HenchmanTest : public ShopViewTest {
protected:
    static constexpr float kStep = 0.1f;
    static constexpr int kGirl = 0;
    static constexpr float kDisposition = 0.5f;

    void SetUp() override {
        ShopViewTest::SetUp();
        FakeLog_Clear();
        FakeLog_SetRecording(true);
        CreateGameSession();
        app->screens = new ScreenManager();
        host = new FakeMiniGameHost();
        app->screens->AddChild(host);
        app->screens->SetMode(GameMode::Shop);
        queue = std::make_unique<PopupQueue>();
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        LoadDemandTexts();
        view = MakeView(0, 1, true);
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->Doors().Empty());
        view->GetShop()->SetClosed(false);
        model_kit::ReachCash(company(), 0);
        company().ResetDon();
    }
    void TearDown() override {
        // The views first: the henchman's boxes leave the queue with him.
        views.clear();
        queue.reset();
        DestroyGameSession();
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        ShopViewTest::TearDown();
    }

    static Company& company() { return *GetGame().company; }
    static GameSession& session() { return *GetGame().session; }

    // The girl placed by the view from her record at her duty's post.
    Zinnet* PostGirl(int duty) {
        GirlDef* record = GetGirlDef(kGirl);
        if (!record) return nullptr;
        record->SetShop(view->GetShop());
        record->duty = duty;
        if (!view->AddFranchiseStaff(kGirl)) return nullptr;
        return static_cast<Zinnet*>(view->FindWorker(kGirl));
    }
    // A customer for the first serve point who is never clumsy.
    Patron* Request() {
        Patron* out = nullptr;
        EXPECT_TRUE(view->RequestCustomer(0, view->Grids().Points().at(0).get(), &out, nullptr));
        if (out) CustomerTestSeam::NotClumsy(*out);
        return out;
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) view->Tick(kStep);
    }
    // Ticks until the condition holds; false when the time runs out first.
    bool TickUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            if (done()) return true;
            view->Tick(kStep);
        }
        return done();
    }
    // Sent in and ticked until his demand is up; null (and a failure) when
    // it never comes.
    Patron* AtDemand() {
        view->SpawnHenchman();
        Patron* henchman = GetHenchman();
        EXPECT_NE(henchman, nullptr);
        if (!henchman) return nullptr;
        const bool shown = TickUntil(
            [henchman] {
                return henchman->State() == CustomerState::HenchmanDemandShown &&
                       henchman->ShowsDialog();
            },
            60.0f);
        EXPECT_TRUE(shown) << "state " << henchman->State();
        return shown ? henchman : nullptr;
    }
    static HenchmanDialog& Dialog(Patron* henchman) { return *henchman->DemandDialog(); }
    // Presses the button of that tag where the demand shows it.
    static void Press(Patron* henchman, int tag) {
        HenchmanDialog& dialog = Dialog(henchman);
        TextButton* button = dialog.Button(HenchmanDialog::Choice(tag));
        ASSERT_NE(button, nullptr) << tag;
        Widget* panel = dialog.DemandBox().textPanel.get();
        ASSERT_NE(panel, nullptr);
        panel->HandleMouse(0, 0, 0, 1, 0, panel->x + button->x + button->width / 2,
                           panel->y + button->y + button->height / 2);
    }
    // Closes the warning the queue shows, as its tick does.
    void CloseWarning(Patron* henchman) {
        ASSERT_EQ(queue->First(), &Dialog(henchman).WarningBox());
        queue->First()->OnTick(0);
    }
    // The deal's charge and the protection as the dialog reads them.
    static void Owe(int kind, int32_t charge, bool protection) {
        // The Don's dealings start over: his mood back at kDisposition.
        company().ResetDon();
        company().SetDonCharge(kind, charge);
        if (protection) company().BuyDonProtection();
    }
    // The only shop on a site of that price: its value is 200 x level x
    // 1000000 / price, in hundredths.
    void PriceSite(int32_t price) {
        ShopSiteTestSeam::PricedAt(*GetGame().company->GetCity()->GetSites().at(0), price);
    }

    static bool Logged(const std::string& line) {
        for (const std::string& l : FakeLog_Lines())
            if (l == line) return true;
        return false;
    }

    static void LoadDemandTexts() {
        const std::pair<int, const char*> texts[] = {
            {5888, "demand"}, {5889, "C%d"},    {5890, "P%d"}, {5891, "T%d"},
            {5892, "warn"},   {5893, "gamble"}, {5914, "pay"}, {5915, "refuse"}};
        std::u16string table;
        for (const auto& [id, text] : texts) {
            const std::string line = std::to_string(id / 256) + " " + std::to_string(id % 256) +
                                     " t" + std::to_string(id) + " " + text + "\r\n";
            table += std::u16string(line.begin(), line.end());
        }
        Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    }

    ShopView* view = nullptr;          // the fixture's
    FakeMiniGameHost* host = nullptr;  // the screen manager's
    std::unique_ptr<PopupQueue> queue;
};

}  // namespace shop_test
