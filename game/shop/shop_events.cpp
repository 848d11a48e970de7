/*
 * Drives the random shop events from each scene's tick. UpdateShopEvents runs the shared timer
 * down while the ticking shop is open and no mini-game runs, then picks an event missing from the
 * shared done list and hands it to TryShopEvent. That checks the event's own conditions and starts
 * a UFO visit or a mini-game through LaunchShopMiniGame, which holds the host in runningHost until
 * it has ended. A started event is marked done; a refused one leaves the timer run out, so a later
 * tick picks again.
 */
#include "game/shop/shop_events.h"

#include <algorithm>
#include <vector>

#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kUfoCash = 500000;
constexpr int32_t kRobberyTakings = 5000;
constexpr int32_t kSafeFacility = 16;
constexpr int32_t kFrenzyQueue = 4;
constexpr int32_t kFrenzyProducts = 4;

bool ViewingAShop() {
    const MainFramework* app = GetApplication();
    return app && app->screens && app->screens->GetMode() == GameMode::Shop;
}

template <class Member>
bool AnyOnUpkeep(const std::vector<Member*>& members) {
    return std::any_of(members.begin(), members.end(),
                       [](const Member* m) { return m->Duty() == WorkerDuty::Upkeep; });
}

}  // namespace

// With a factor of 1, r = 0 gives 60 seconds and r = 65535 gives 120; a factor of 2 doubles both
// ends.
float ShopEvents_TimerValue(float periodFactor) {
    const float r = static_cast<float>(RpRandGen_Next() & 0xFFFFu);
    return (1.0f + r / 65535.0f) * periodFactor * 60.0f;
}

void ShopScene::MarkEventDone(int event) {
    std::vector<int32_t>& done = GetShopProcess().doneEvents;
    // Four entries are the most this keeps: marking a fifth event clears the list and leaves that
    // event alone in it, so the new cycle does not open with a repeat.
    if (done.size() + 1 >= static_cast<size_t>(ShopEventId::kCount)) done.clear();
    done.push_back(event);
}

bool ShopScene::LaunchShopMiniGame(int type, bool overCity) {
    ShopProcess& process = GetShopProcess();
    MiniGameHost* host = FindMiniGameHost();
    if (process.runningHost || !host) return false;
    // The host is claimed before Launch runs and given back if Launch fails; left set, it would
    // stop the timer and refuse further launches.
    process.runningHost = host;
    if (host->Launch(type, overCity ? nullptr : this)) return true;
    process.runningHost = nullptr;
    return false;
}

void ShopScene::UpdateShopEvents(float dt) {
    ShopProcess& process = GetShopProcess();
    if (!process.eventTimerSet) {
        process.eventTimer = ShopEvents_TimerValue(Customers().EventPeriodFactor());
        process.eventTimerSet = 1;
    }
    const bool open = GetShop() && !GetShop()->IsClosed();
    // One timer serves all shops, so the dt of whichever open shop ticks comes off it.
    if (!process.runningHost && open) process.eventTimer -= dt;
    if (process.runningHost && process.runningHost->HasEnded()) {
        process.runningHost->AcknowledgeEnd();
        process.runningHost = nullptr;
        process.eventTimer = ShopEvents_TimerValue(Customers().EventPeriodFactor());
        // Leaving here keeps a new event from being tried in the tick that ended the last game.
        return;
    }
    if (process.eventTimer > 0.0f || !ViewingAShop() || !open || ufo_.BeamedCustomer() ||
        GetGameServices().tutorialInputLocked())
        return;
    const std::vector<int32_t>& done = process.doneEvents;
    const auto isDone = [&done](int32_t event) {
        return std::find(done.begin(), done.end(), event) != done.end();
    };
    int32_t candidates[ShopEventId::kCount];
    uint32_t count = 0;
    for (int32_t event = 0; event < ShopEventId::kCount; ++event)
        if (!isDone(event)) candidates[count++] = event;
    // With events 0 and 2 done the candidates are 1, 3 and 4, and a random 7 gives 7 % 3 = 1,
    // event 3. The other branch avoids a modulo by zero.
    const int32_t event = count == 0 ? static_cast<int32_t>(RpRandGen_Next() % ShopEventId::kCount)
                                     : candidates[RpRandGen_Next() % count];
    if (!isDone(event)) TryShopEvent(event);
}

bool ShopScene::TryShopEvent(int event) {
    Company* company = GetGame().company.get();
    if (!company) return false;
    switch (event) {
        case ShopEventId::kUfo:
            if (company->GetCash() < kUfoCash || ufo_.Visiting() || GetShop()->IsClosed())
                return false;
            StartUfoVisit();
            MarkEventDone(ShopEventId::kUfo);
            return true;
        case ShopEventId::kRobbery: {
            // The takings of the shop on screen, whichever shop's tick chose.
            const Shop* viewed = company->GetCurrentShop();
            if (!viewed || viewed->GetTakingsToday() <= kRobberyTakings ||
                company->HasDonProtection())
                return false;
            // With the safe in place a random bit calls off half of the attempts; nothing is
            // marked, so robbery stays a candidate.
            if (GetShop()->GetSlotState(kSafeFacility) > 0 && (RpRandGen_Next() & 1u) != 0)
                return false;
            break;
        }
        case ShopEventId::kFoodFrenzy:
            return TryFoodFrenzy();
        case ShopEventId::kRatSiege:
            return TryRatSiege();
        default:
            break;
    }
    // Indexed by event id; entry 0 is a filler, since the UFO case has returned by now.
    static constexpr int kGames[] = {0, MiniGameHost::kRobbery, MiniGameHost::kFoodFrenzy,
                                     MiniGameHost::kPdaVirus, MiniGameHost::kRatSiege};
    if (!LaunchShopMiniGame(kGames[event])) return false;
    MarkEventDone(event);
    return true;
}

bool ShopScene::TryFoodFrenzy() {
    int queued = 0;
    // Index -1 counts the queues of every staffed counter.
    GetQueueMood(-1, &queued);
    if (queued < kFrenzyQueue) return false;
    const int32_t makeable = GetShop()->CountMakeableProducts();
    bool started = false;
    if (makeable > kFrenzyProducts && LaunchShopMiniGame(MiniGameHost::kFoodFrenzy)) {
        MarkEventDone(ShopEventId::kFoodFrenzy);
        started = true;
    }
    // Too small a menu for the game: the event is spent without one.
    if (makeable < kFrenzyProducts) MarkEventDone(ShopEventId::kFoodFrenzy);
    return started;
}

bool ShopScene::TryRatSiege() {
    if (AnyOnUpkeep(Staff().Girls()) || AnyOnUpkeep(Staff().General())) return false;
    const size_t mess = mess_.Count();
    // The mess must exceed the shop's level: at level 2 it takes three.
    if (mess <= static_cast<size_t>(Level())) return false;
    if (!LaunchShopMiniGame(MiniGameHost::kRatSiege)) return false;
    MarkEventDone(ShopEventId::kRatSiege);
    return true;
}
