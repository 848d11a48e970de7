// The win and lose rules and the scenarios' weekly events.

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/session_messages.h"
#include "game/model/stored_bounds.h"
#include "game/model/text_ids.h"

#include <algorithm>
#include <vector>

namespace {

constexpr TextKey kTextWon{1556};
constexpr TextKey kTextBankrupt{1558};
constexpr TextKey kTextReputationGone{1559};
constexpr TextKey kTextDonAngry{1560};
constexpr TextKey kTextScenario2Question{1542};
constexpr TextKey kTextScenario2Goal{1541};
constexpr TextKey kTextScenario1Intro{18944};
constexpr TextKey kTextScenario2Intro{18945};
// Scenario 1's weekly news: the first two bring cash, the third a goal met.
constexpr TextKey kTextScenario1Week1{1536};
constexpr TextKey kTextScenario1Week2{1537};
constexpr TextKey kTextScenario1Week3{1538};
// Scenario 3's rival chains arrive in weeks 1 and 3.
constexpr int32_t kFirstChainWeek = 1;
constexpr int32_t kSecondChainWeek = 3;
constexpr TextKey kTextScenario3FirstChain{1539};
constexpr TextKey kTextScenario3SecondChain{1540};
constexpr TextKey kTextSecondChainName{1553};
constexpr int kTicks = 1;
constexpr int kCrossAndTick = 2;
constexpr int kCrossOnly = 3;

// What a result hands the story screen.
constexpr int kStorySteps[] = {0, 0, 1, 3, 2, 4};

// What a campaign asks for: the average reputation of the shops, the sales counted towards the
// objective, and the number of open player shops in the current city.
struct CampaignGoals {
    float reputation;
    int32_t sales;
    int32_t openShops;
};

// Difficulty 1, for example, asks for an average reputation of 195, sales of 600000 and two open
// shops. A difficulty outside 0 to 2 gives zero goals.
CampaignGoals GoalsOf(int32_t difficulty) {
    switch (difficulty) {
        case 0:
            return {135.0f, 300000, 0};
        case 1:
            return {195.0f, 600000, 2};
        case 2:
            return {255.0f, 1000000, 3};
        default:
            return {0.0f, 0, 0};
    }
}

// The average reputation has to rise above this value: on difficulty 1, exactly 120 is not enough.
float Scenario2Goal(int32_t difficulty) {
    switch (difficulty) {
        case 0:
            return 90.0f;
        case 1:
            return 120.0f;
        case 2:
            return 160.0f;
        default:
            return 0.0f;
    }
}

// The rival reputations of scenario 3 as factors of a rival's base value.
void Scenario3Factors(int32_t difficulty, float* first, float* second) {
    // In both chain weeks the first factor goes to the first rival placed and the second to the
    // other: 0.75 and 0.8 on difficulty 2. Both pointers are written in each case, so neither may
    // be null.
    switch (difficulty) {
        case 0:
            *first = 0.4f, *second = 0.5f;
            break;
        case 1:
            *first = 0.5f, *second = 0.6f;
            break;
        case 2:
            *first = 0.75f, *second = 0.8f;
            break;
        default:
            *first = 0.0f, *second = 0.0f;
            break;
    }
}

// Ticks off every objective of the kind; answers how many there are.
int MarkObjectives(int32_t kind) {
    // The count includes objectives that were ticked before this call, so a positive answer means
    // that the kind exists in the settings, not that something has just changed.
    Company& company = *GetGame().company;
    company.TickObjectives(kind);
    const std::vector<ScenarioObjective>& objectives = company.GetSettings().objectives;
    return static_cast<int>(std::count_if(
        objectives.begin(), objectives.end(),
        [kind](const ScenarioObjective& objective) { return objective.kind == kind; }));
}

// A rival shop that is still on its site but has a reputation of 0 or less counts as gone. The
// city is dereferenced unchecked; RunWinRules tests for it before the scenario rules run.
bool AnyRivalLeft() {
    for (const auto& site : GetGame().company->GetCity()->GetSites())
        if (site->GetRival() && site->GetRival()->GetReputation() > 0.0f) return true;
    return false;
}

// A missing application, input manager or keyboard counts as the key not being pressed.
bool KeyKPressed() {
    MainFramework* app = GetApplication();
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    return keyboard && keyboard->WasPressed(KeyCode::K);
}

void SetSessionMode(int mode) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(mode);
}

}  // namespace

// Shows the verdict and notes the result, but does not leave the game. The result waits in
// resultCode until RunLoseRules finds the box ticked, and that holds for wins as well as losses.
void GameSession::Announce(TextKey textId, GameResult result) {
    Session_ShowMessage(announcementBox, Unicode::GetText(textId), kTicks);
    resultCode = result;
    ended = true;
}

// Shows the introduction of scenario 1 or 2 once the scenario timer has passed 3.0. Time is
// counted before the timer is compared, and a value of exactly 3.0 still waits.
void GameSession::RunScenarioTimer(float dt) {
    Company& company = *GetGame().company;
    const GameSettings& settings = company.GetSettings();
    if (settings.gameType != GameType::Scenario || !company.GetCity()) return;
    if (!company.CountScenarioTime(dt) || settings.scenarioTimer <= 3.0f) return;
    // The flag keeps the introduction from reopening on later calls. Both resets in
    // session_steps.cpp clear it.
    if (settings.scenarioNumber == 1 && !scenario1IntroShown) {
        scenario1IntroShown = true;
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario1Intro), kTicks);
    } else if (settings.scenarioNumber == 2 && !scenario2IntroShown) {
        scenario2IntroShown = true;
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario2Intro), kTicks);
    }
}

// Announces a loss, and also carries out any announced result once the player has ticked the box.
// True means that the story screen has taken over in this call.
bool GameSession::RunLoseRules() {
    if (GetGameServices().shopMiniGameMarker() == 0 && !ended) {
        // One loss is announced at a time, in this order: cash, the Don, reputation. Cash of
        // exactly 0 is not yet bankruptcy, while a disposition or a summed reputation of 0 already
        // loses.
        if (GetGame().company->GetCash() < 0)
            Announce(kTextBankrupt, GameResult::Bankrupt);
        else if (GetGame().company->GetDonDisposition() <= 0.0f)
            Announce(kTextDonAngry, GameResult::DonAngry);
        else if (GetGame().company->SumShopReputation() <= 0.0f)
            Announce(kTextReputationGone, GameResult::ReputationGone);
    }
    // Testing ended first matters, because TakeTicked uses up the answer. The same box also
    // carries scenario 2's question, and its tick must be left for RunScenario2Rule when no result
    // is waiting.
    if (!ended || !announcementBox.TakeTicked()) return false;
    ended = false;
    if (resultCode == GameResult::None) return false;
    SetSessionMode(GameMode::Story);
    // The result's number is the index into the steps, so a result added to the enumeration needs
    // its own entry in that table.
    GetGameServices().storyAdvance(kStorySteps[static_cast<int>(resultCode)]);
    return true;
}

// The one rule that can answer true is scenario 2's, when the player crosses its question. Other
// wins answer false and take effect later, through RunLoseRules. The city is checked here because
// the rival rules use it unchecked.
bool GameSession::RunWinRules() {
    const GameSettings& settings = GetGame().company->GetSettings();
    if (settings.gameType == GameType::Campaign) return RunCampaignRule();
    if (settings.gameType != GameType::Scenario || !GetGame().company->GetCity()) return false;
    switch (settings.scenarioNumber) {
        case 0:
        case 1:
        case 4:
            // Announced once: the box is not rebuilt while the result waits.
            if (!ended && !AnyRivalLeft()) {
                MarkObjectives(4);
                Announce(kTextWon, GameResult::ScenarioWon);
            }
            return false;
        case 2:
            return RunScenario2Rule();
        case 3:
            RunAllRivalsGoneRule();
            return false;
        default:
            return false;
    }
}

// The goals are tested as a chain: sales are looked at only while the reputation is high enough,
// and open shops only once the sales suffice. Meeting the goals and winning are separate steps, as
// the win also waits for the week count.
bool GameSession::RunCampaignRule() {
    Company& company = *GetGame().company;
    const GameSettings& settings = company.GetSettings();
    if (!StoredBounds::kCampaignLength.Holds(settings.campaignLength)) return false;
    const CampaignGoals goals = GoalsOf(settings.difficulty);
    if (settings.difficulty >= 0 && settings.difficulty <= 2) company.HoldGoalsFor(2);
    if (!company.AreGoalsMet() && GetAverageShopReputation() >= goals.reputation) {
        // The sales are cleared before they are compared, so when the reputation objective is
        // ticked, what was sold up to then does not count towards the sales goal.
        if (company.TickObjectives(0) > 0) company.ClearObjectiveSales();
        if (company.GetObjectiveSales() >= goals.sales) {
            if (MarkObjectives(2) > 0) company.ClearObjectiveSales();
            // No city counts as no open shops, which is enough on difficulty 0, where none are
            // asked for.
            const int32_t open = company.GetCity() ? company.GetCity()->CountOpenPlayerShops() : 0;
            if (open >= goals.openShops) {
                MarkObjectives(1);
                company.MeetGoals();
            }
        }
    }
    // The week count has to exceed the hold: with a hold of 2, week 2 still waits and week 3 wins.
    // This test stands outside the goal tests, so a later drop in reputation does not take back
    // goals already met.
    if (company.AreGoalsMet() && company.GetWeekCount() > company.GetGoalHoldWeeks()) {
        MarkObjectives(3);
        company.EndGoalHold();
        Announce(kTextWon, GameResult::CampaignWon);
    }
    return false;
}

// Moves through stages kept in the company. Stage 0 waits for the reputation goal, stage 1 for the
// last rival to go, and then the player is asked a question. A tick leads to stage 2, where
// nothing more is checked; a cross wins the scenario. The K key brings up the question at any
// stage.
bool GameSession::RunScenario2Rule() {
    Company& company = *GetGame().company;
    const int32_t stage = company.GetScenarioStage();
    if (KeyKPressed()) {
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario2Question),
                            kCrossAndTick);
        scenario2Waiting = true;
    }
    // While the question is open the stage rules are skipped, so the box is not shown again on
    // each call and its answer is not lost.
    if (scenario2Waiting) {
        if (announcementBox.TakeTicked()) {
            company.SetScenarioStage(2);
            scenario2Waiting = false;
        } else if (announcementBox.TakeCrossed()) {
            scenario2Waiting = false;
            Announce(kTextWon, GameResult::ScenarioWon);
            return true;
        }
        return false;
    }
    if (stage == 0) {
        // The stage is raised along with the message, so the goal is announced once even if the
        // reputation falls and rises again.
        if (GetAverageShopReputation() > Scenario2Goal(company.GetSettings().difficulty)) {
            MarkObjectives(0);
            Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario2Goal), kCrossOnly);
            company.SetScenarioStage(1);
        }
    } else if (stage == 1 && !ended && !AnyRivalLeft()) {
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario2Question),
                            kCrossAndTick);
        scenario2Waiting = true;
        MarkObjectives(4);
    }
    return false;
}

// Nothing is judged before the first chain has arrived: with no rivals on the map yet, the
// scenario would count as won at once.
void GameSession::RunAllRivalsGoneRule() {
    if (!rivalsPlaced) return;
    bool anyLeft = false;
    for (const auto& site : GetGame().company->GetCity()->GetSites()) {
        if (!site->GetRival() || site->GetRival()->GetReputation() <= 0.0f) continue;
        // The loop does not stop at the first rival found, because each one with reputation left
        // is to be set to full aggression.
        site->GetRival()->SetAggression(1.0f);
        anyLeft = true;
    }
    if (anyLeft || ended) return;
    MarkObjectives(4);
    Announce(kTextWon, GameResult::ScenarioWon);
}

// Works the flag out from the week count of the company it is given. In scenario 3, week 0 gives
// false and week 1 or later gives true; other games give false.
void GameSession::RestoreRuleState(const Company& company) {
    const GameSettings& settings = company.GetSettings();
    // A scenario's weeks count up from its start, so the count tells whether
    // that week's event has run.
    rivalsPlaced = settings.gameType == GameType::Scenario && settings.scenarioNumber == 3 &&
                   company.GetWeekCount() >= kFirstChainWeek;
}

// Reopens the rival shop already on the site and does not create one. A site number out of range,
// a missing city or a site without a rival leaves everything as it was, so no icon or store is
// shown for a rival that did not open.
void GameSession::PlaceScenario3Rival(int site, const std::u16string& name, float factor,
                                      int32_t id, const char* icon, int iconKind, int chain) {
    CityDef* city = GetGame().company->GetCity();
    if (!city || site < 0 || site >= static_cast<int>(city->GetSites().size())) return;
    RivalShop* rival = city->GetSites()[static_cast<size_t>(site)]->GetRival();
    if (!rival) return;
    rival->Reopen(id, name, icon, site, factor);
    GetGameServices().cityIconsAddIcon(icon, iconKind, site);
    GetGameServices().districtPlaceCompetitorStore(site, chain);
}

// WeeklyStep calls this after raising the week count, so a week's branch runs once and needs no
// flag of its own.
void GameSession::RunScenarioWeeklyEvents() {
    Company& company = *GetGame().company;
    const GameSettings& settings = company.GetSettings();
    if (settings.gameType != GameType::Scenario) return;
    const int32_t week = company.GetWeekCount();
    if (settings.scenarioNumber == 1) {
        if (week == 1) {
            Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario1Week1), kTicks);
            // Cash is in hundredths of the unit shown: this adds 10000 to the displayed balance.
            company.AddCash(1000000);
        } else if (week == 2) {
            Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario1Week2), kTicks);
            company.AddCash(1500000);
        } else if (week == 3) {
            Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario1Week3), kTicks);
            MarkObjectives(3);
        }
        // Kept apart from the chain above because the payment repeats: week 3 brings both its
        // message and this cash, and later weeks bring the cash alone.
        if (week >= 3) company.AddCash(2000000);
        return;
    }
    if (settings.scenarioNumber != 3) return;
    float first = 0.0f;
    float second = 0.0f;
    Scenario3Factors(settings.difficulty, &first, &second);
    if (week == kFirstChainWeek) {
        rivalsPlaced = true;
        const std::u16string name = Unicode::GetText(TextId::kFirstChainName);
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario3FirstChain), kTicks);
        // The pool holds site numbers 1 to 5. Site 0 is left out because the chain's first rival
        // takes it, and the drawn number places the second.
        company.ClearEventPool();
        for (int32_t event = 1; event <= 5; ++event) company.AddEvent(event);
        const int32_t index = company.DrawEvent();
        PlaceScenario3Rival(0, name, first, 0, "competitor1", 1, 0);
        PlaceScenario3Rival(index, name, second, 0, "competitor1", 2, 0);
    } else if (week == kSecondChainWeek) {
        MarkObjectives(3);
        const std::u16string name = Unicode::GetText(kTextSecondChainName);
        // Both sites come from the pool filled in week 1, so that pool has to last in the company
        // between the two weeks.
        const int32_t i1 = company.DrawEvent();
        const int32_t i2 = company.DrawEvent();
        PlaceScenario3Rival(i1, name, first, 1, "competitor2", 3, 1);
        PlaceScenario3Rival(i2, name, second, 1, "competitor2", 5, 1);
        Session_ShowMessage(announcementBox, Unicode::GetText(kTextScenario3SecondChain), kTicks);
    }
}
