/*
 * Puts a live game session on top of the company fixture and routes its messages through a
 * recording box. A message shown ends up in the static Shown() list; a test then calls Answer,
 * which sets a flag that the box gives up on the next Take call. Shops and rivals go onto the
 * city's sites by index, and Logged searches what the fakes wrote.
 */
#pragma once

// A session over the test company with a small city of four sites; the
// messages the session shows are recorded instead of drawn, and the fakes'
// calls are logged.

#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/session_messages.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/model/shop_situations.h"

#include <string>
#include <utility>
#include <vector>

namespace model_test {

struct ShownMessage {
    int box;  // 1 to 4
    std::u16string text;
    int buttonSet;
};

class SessionTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        BuildMonthTable();
        CreateGameSession();
        GetGame().session->Resume();
        // The list is static and outlives each test, so the last test's messages would still be in
        // it.
        Shown().clear();
        GameServices services{};
        FakeGame_FillGameServices(services);
        services.makeMessageBox = [](const SessionMessage& message) -> MessageBox* {
            return new RecordingBox(message);
        };
        SetGameServices(&services);
        // Emptied before recording starts; setting the city below already runs with the log on.
        FakeLog_Clear();
        FakeLog_SetRecording(true);
        GameServices_Setup() = {};
        auto city = std::make_unique<CityDef>();
        for (int i = 0; i < 4; ++i) city->AddSite(MakeSite(i, 1000));
        GetGame().company->SetCity(std::move(city));
    }
    // Recording stops first, so the tear-down leaves no lines, and the session goes before the
    // base class destroys the company.
    void TearDown() override {
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        DestroyGameSession();
        CompanyTest::TearDown();
    }

    static std::vector<ShownMessage>& Shown() {
        static std::vector<ShownMessage> shown;
        return shown;
    }
    // Records the message's box (1 to 4), text and button set; answers as
    // the test has the player answer.
    class RecordingBox : public MessageBox {
    public:
        explicit RecordingBox(const SessionMessage& message) : message_(message) {}
        void Show(const std::u16string& text, int buttonSet) override {
            GameSession& s = *GetGame().session;
            // The box is known by its message's address, so message_ must refer to the session's
            // own object, not a copy. A message that is none of the three named counts as 4.
            const int index = &message_ == &s.GetAnnouncementBox()    ? 1
                              : &message_ == &s.GetMercenaryBox4to6() ? 2
                              : &message_ == &s.GetMercenaryBox7to9() ? 3
                                                                      : 4;
            Shown().push_back({index, text, buttonSet});
        }
        void SetTextAlign(int32_t) override {}
        // Reading clears the flag: one tick gives true once, then false until the next Answer.
        bool TakeTicked() override { return std::exchange(ticked_, false); }
        bool TakeCrossed() override { return std::exchange(crossed_, false); }
        void Answer(bool tick) { (tick ? ticked_ : crossed_) = true; }

    private:
        const SessionMessage& message_;
        bool ticked_ = false;
        bool crossed_ = false;
    };
    // The player ticks or crosses the message's box, shown before.
    static void Answer(const SessionMessage& message, bool tick) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(message.box, nullptr);
        // The cast holds only for boxes made by the factory in SetUp.
        static_cast<RecordingBox&>(*message.box).Answer(tick);
    }

    // i runs from 0 to 3 and is not checked.
    ShopSite& Site(int i) {
        return *GetGame().company->GetCity()->GetSites()[static_cast<size_t>(i)];
    }
    // A shop of those stored fields on site i.
    Shop& PlaceShop(int i, const ShopState& stored) {
        Site(i).PlaceShop(std::make_unique<Shop>(stored));
        return *Site(i).GetShop();
    }
    Shop& AddShop(int i, float reputation) {
        ShopState stored;
        stored.reputation = reputation;
        return PlaceShop(i, stored);
    }
    // Rivals share id 1 unless the test passes others.
    RivalShop& AddRival(int i, float reputation, int32_t id = 1, int32_t style = 0) {
        Site(i).PlaceRival(
            std::make_unique<RivalShop>(id, u"Rival", "competitor1", 1, 0.0f, style, i));
        model_kit::ReachRivalReputation(*Site(i).GetRival(), reputation);
        return *Site(i).GetRival();
    }
    // The whole line must match; order and repeats don't count.
    bool Logged(const std::string& line) const {
        for (const std::string& l : FakeLog_Lines())
            if (l == line) return true;
        return false;
    }
};

}  // namespace model_test
