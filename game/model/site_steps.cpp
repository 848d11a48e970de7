// The per-site pass of the session: customers split between the player's
// shop and the rival, rival aggression and sabotage, the day's advertising
// and deliveries, the mercenaries' jobs, the Don's strike and report.

#include "engine/world/random.h"
#include "framework/app/text_table.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/session_messages.h"
#include "game/model/shop_view.h"
#include "game/model/stored_bounds.h"

namespace {

constexpr int kTickOnlyBox = 1;
constexpr int kCrossOnlyBox = 3;
// SiteDayStep turns full aggression into a deed by style: a saboteur acts against the shop and an
// advertiser raises its advert value. The Don's style does neither there and just adds a line to
// the report.
constexpr int32_t kSaboteurStyle = 0;
constexpr int32_t kAdvertiserStyle = 1;
constexpr int32_t kDonsSpecialStyle = 2;
// The Don's strike: the rival closed down, or spared.
constexpr TextKey kDonStrikeClosedText{13333};
constexpr TextKey kDonStrikeSparedText{13332};
// The Don's report: its heading and a rival's lines for its mercenary deed,
// its advertising and the Don's own style.
constexpr TextKey kDonReportHeading{1543};
// A rival's level line, levels 1 to 4, then the one for any other level.
constexpr TextKey kDonReportLevelOne{1544};
constexpr TextKey kDonReportActed{1549};
constexpr TextKey kDonReportAdvertises{1550};
constexpr TextKey kDonReportDonsStyle{1551};
// The mercenary contacts' intro texts, first contact first.
constexpr TextKey kJobIntroTexts[kMercenaryContacts] = {TextKey{17193}, TextKey{17192},
                                                        TextKey{17191}};
// A mercenary job's outcome, by the job's kind from 1 to 9; kind 8's bad press
// and kind 9's failure have lines of their own.
constexpr TextKey kFirstJobOutcomeText{17194};
constexpr TextKey kJobBadPressText{17203};
constexpr TextKey kJobFailedText{17204};

// Kinds count from 1, so kind 1 gives 17194 and kind 9 gives 17202, right below kJobBadPressText.
constexpr TextKey JobOutcomeText(int kind) { return kFirstJobOutcomeText + (kind - 1); }

// No rival and a rival at reputation 0 count alike, so callers pass GetRival() straight in and may
// use the pointer once this answers true.
bool IsLive(const RivalShop* rival) { return rival && rival->GetReputation() > 0.0f; }

// Whether the rival's last mercenary effect keeps it from taking a customer.
bool BlockedByLastEffect(const RivalShop& rival) {
    // Effect 1 blocks in 7 draws of 8 and effect 5 in 9 of 10; 3, 6 and 9 block outright and the
    // rest, 0 included, do not. A random number is drawn for effects 1 and 5 alone.
    switch (rival.GetLastEffect()) {
        case 1:
            return (RpRandGen_Next() & 7u) != 0;
        case 5:
            return RpRandGen_Next() % 10u != 0;
        case 3:
        case 6:
        case 9:
            return true;
        default:
            return false;
    }
}

void LoseReputationWhenIdle(RivalShop& rival, float delta) {
    rival.AddReputation(delta);
    // Closing follows when the loss leaves exactly 0, the least that kReputation allows.
    if (rival.GetReputation() == 0.0f) rival.CloseDown();
}

// Null when the shop has no view, so callers test the result before using it.
ShopSimulation* SceneOf(const Shop& shop) {
    return shop.GetView() ? shop.GetView()->GetScene() : nullptr;
}

// Moves aggression by how close the rival's reputation comes to the shop's. The first return also
// keeps the division below from a zero divisor.
void GrowAggression(RivalShop& rival, const Shop& shop, float gdt, float timeScale) {
    // A shop at reputation 0 counts as stronger than any rival.
    if (shop.GetReputation() <= 0.0f) return;
    const float x = rival.GetReputation() / shop.GetReputation() * 100.0f;
    // A rival ahead of the shop keeps the aggression it has.
    if (x > 100.0f) return;
    // The turning point is 45 percent: a rival at 30 against a shop at 40 has x = 75 and gains 30
    // / 45000 per unit of gdt, over timeScale, while one at x = 30 has a negative growth and calms
    // down.
    float growth = (x - 45.0f) * gdt * (1.0f / 45000.0f) / timeScale;
    // Scales either direction, so rival 0 also calms down a fifth faster.
    if (rival.GetId() == 0) growth *= 1.2f;
    rival.AddAggression(growth);
}

// The step of a live rival on a site without a player's shop. Recovery grows on each call, the
// rest waits for a site step.
void StepRivalAlone(RivalShop& rival, float gdt, bool siteStep) {
    rival.AddRecovery(gdt);
    if (!siteStep) return;
    if (rival.GetSetback() != 0) rival.Drift(0.3f);
    // Setback rises by one a customer and stops at five a level: a rival of level 2 takes no more
    // at 10. Returning here also skips the random draw below.
    if (rival.GetSetback() >= rival.GetLevel() * 5) return;
    if (!BlockedByLastEffect(rival)) {
        rival.AddSetback(1);
    } else if (rival.GetRecovery() > 1.5f && rival.GetSetback() == 0) {
        // Reached when an effect turned the customer away and the rival has stood empty long
        // enough; the small loss matches the one CustomerArrivalStep uses for a rival under an
        // effect.
        LoseReputationWhenIdle(rival, -0.075f);
    }
}

void DeliverOrders(Shop& shop) {
    Company& company = *GetGame().company;
    if (shop.GetOrders().empty() || company.AreDeliveriesHalted()) return;
    for (const auto& [stockId, quantity] : shop.GetOrders()) {
        const StockDef* item = FindStockDef(stockId);
        if (!item || quantity <= 0) continue;
        // A unit value times an order can pass 32 bits; the cash it is paid from cannot.
        const int64_t cost = int64_t{item->value} * quantity;
        // An order is delivered whole or passed over, and the loop goes on: with cash 1000, 3
        // units at 500 cost 1500 and are skipped, yet a following 2 at 400 still go through.
        if (cost < 0 || company.GetCash() < cost) continue;
        company.TakeDelivery(shop, stockId, quantity, static_cast<int32_t>(cost));
    }
}

std::u16string LevelLine(int32_t level) {
    // Levels 1 to 4 take offsets 0 to 3 and any other level offset 4: level 3 gives 1546, level 7
    // gives 1548.
    const TextKey id = kDonReportLevelOne + (level >= 1 && level <= 4 ? level - 1 : 4);
    return Unicode::GetText(id) + u"\n";
}

}  // namespace

// Takes the sites in order and finishes one before the next: the day's counters, the step of its
// shop and rival, then at a day's end the mercenary jobs and the Don's strike aimed at it. Jobs
// and strike name their site by its index in this list, so the order of the sites must not change
// while either is pending.
void GameSession::RunSitePass(float gdt, bool dayEnded, bool siteStep) {
    Company& company = *GetGame().company;
    const auto& sites = company.GetCity()->GetSites();
    for (size_t i = 0; i < sites.size(); ++i) {
        ShopSite& site = *sites[i];
        RivalShop* rival = site.GetRival();
        if (dayEnded) {
            site.CountBillboardDay();
            // Must come before the jobs below: an effect they set at this day's end then lasts
            // until the next one.
            if (IsLive(rival)) rival->ClearLastEffect();
        }
        if (site.GetShop()) {
            if (dayEnded)
                SiteDayStep(site);
            else
                site.GetShop()->AddRecovery(gdt);
            if (IsLive(rival)) {
                // Skipped at a day's end, so an aggression that SiteDayStep has just set back to 0
                // stays there for this pass.
                if (!dayEnded) {
                    rival->AddRecovery(gdt);
                    GrowAggression(*rival, *site.GetShop(), gdt, timeScale);
                }
                // A rival facing a shop drifts by 1.0 a site step, one alone on its site by 0.3.
                if (siteStep && rival->GetSetback() != 0) rival->Drift(1.0f);
            }
            if (siteStep) CustomerArrivalStep(site);
        } else if (IsLive(rival)) {
            StepRivalAlone(*rival, gdt, siteStep);
        }
        if (!dayEnded) continue;
        for (int contact = 0; contact < kMercenaryContacts; ++contact) {
            const MercenaryJob job = company.GetMercenaryJob(contact);
            if (job.kind <= 0 || job.target != static_cast<int32_t>(i)) continue;
            // Looked up again for each contact, since an earlier contact's job may have taken the
            // rival's last reputation. The job is used up below even when no live rival is left to
            // suffer it, and then shows no message.
            if (IsLive(site.GetRival()))
                MercenaryOutcome(Unicode::GetText(kJobIntroTexts[contact]), *site.GetRival(),
                                 job.kind);
            company.SetMercenaryJob(contact, MercenaryJob{});
        }
        RunDonStrike(site, static_cast<int>(i));
    }
}

void GameSession::RunDonStrike(ShopSite& site, int index) {
    Company& company = *GetGame().company;
    // RunSitePass calls this for each site at a day's end, and all but the chosen one leave here.
    if (company.GetDonHitSite() != index) return;
    if (IsLive(site.GetRival())) {
        // Even odds between closing the rival and sparing it.
        if (RpRandGen_Next() & 1u) {
            Session_ShowMessage(donStrikeBox, Unicode::GetText(kDonStrikeClosedText),
                                kCrossOnlyBox);
            site.GetRival()->CloseDown();
            GetGameServices().cityRemoveCompetitorStore(index);
        } else {
            Session_ShowMessage(donStrikeBox, Unicode::GetText(kDonStrikeSparedText),
                                kCrossOnlyBox);
        }
    }
    // The hit is spent whatever came of it, even with no live rival on the site; otherwise it
    // would strike again at the next day's end.
    company.EndDonHit();
}

// Places one customer. The shop gets the first claim when its pull is at least the rival's, or
// else in one draw of 16; the rest go to the rival. Whoever stands empty for too long then loses
// reputation.
void GameSession::CustomerArrivalStep(ShopSite& site) {
    Shop& shop = *site.GetShop();
    RivalShop* rival = IsLive(site.GetRival()) ? site.GetRival() : nullptr;
    ShopSimulation* scene = SceneOf(shop);
    bool rivalBlocked = false;
    bool sent = false;
    if (site.GetShopPull() >= site.GetRivalPull() || (RpRandGen_Next() & 15u) == 0) {
        ServePoint* servePoint = scene ? scene->FindLeastBusyServePoint() : nullptr;
        // A shop of level 2 takes customers while fewer than 10 are active. Without a scene,
        // servePoint is null as well.
        if (!shop.IsClosed() && !shop.AreArrivalsHeld() && scene &&
            scene->CountActiveCustomers() < shop.GetLevel() * 5 && servePoint) {
            scene->RequestCustomer(site.GetType(), servePoint);
            // Starts the idle time again, so the loss below needs more than 1.0 of new recovery
            // without a customer.
            shop.ClearRecovery();
            sent = true;
        } else {
            // The shop could not take its customer and the rival is not offered it, so the rival
            // counts as left without one too.
            rivalBlocked = true;
        }
    } else {
        if (!rival) return;
        // The full test comes first, so a full rival costs no random draw.
        if (rival->GetSetback() >= rival->GetLevel() * 5 || BlockedByLastEffect(*rival))
            rivalBlocked = true;
        else
            rival->AddSetback(1);
    }
    if (!sent) {
        // An empty, idle shop pays and the step ends, so shop and rival do not both lose in one
        // step.
        if ((!scene || scene->CountActiveCustomers() == 0) && shop.GetRecovery() > 1.0f) {
            shop.AddReputation(-0.5f);
            return;
        }
        if (!rivalBlocked) return;
    }
    // Reached when the shop got the customer or nobody did. The loss is 0.5 for a rival under no
    // effect and 0.075 for one under an effect; a closed shop costs it nothing.
    if (rival && rival->GetRecovery() > 1.5f && rival->GetSetback() == 0 && !shop.IsClosed())
        LoseReputationWhenIdle(*rival, rival->GetLastEffect() == 0 ? -0.5f : -0.075f);
}

// The rival's deed comes before the deliveries on purpose of order: HaltDeliveries has to be
// called before DeliverOrders asks AreDeliveriesHalted.
void GameSession::SiteDayStep(ShopSite& site) {
    Company& company = *GetGame().company;
    Shop& shop = *site.GetShop();
    RivalShop* rival = site.GetRival();
    if (IsLive(rival) && rival->GetAggression() >= 1.0f) {
        if (rival->GetStyle() == kSaboteurStyle && !company.HasDonProtection()) {
            // Gives 1, 2 or 3: poison, sabotage, or a halt to deliveries, which needs a shop with
            // orders.
            const uint32_t action = RpRandGen_Next() % 3u + 1u;
            if (action == 1 || action == 2) {
                RivalAction(shop, static_cast<int>(action));
            } else if (!shop.GetOrders().empty()) {
                company.HaltDeliveries();
                ShowEventText("halt", true);
            }
            // Follows any draw, even one that found nothing to harm, and gives the rival its line
            // in the Don's report.
            rival->MarkActed();
        } else if (rival->GetStyle() == kAdvertiserStyle) {
            // Level 3 gives 6000; from level 1 up the value passes the 1000 that ShowDonReport
            // asks for.
            site.SetRivalAdvertValue(rival->GetLevel() * 2000);
        }
        // Spent in any style, also when the Don's protection held a saboteur back.
        rival->SetAggression(0.0f);
    }
    if (ShopSimulation* scene = SceneOf(shop)) scene->ResetCharacters();
    shop.ClearDayBooks();
    site.ActivateAdvert();
    // Advertising is paid before DeliverOrders compares costs with the cash.
    company.AddCash(-site.GetAdvertValue());
    DeliverOrders(shop);
}

void GameSession::RivalAction(Shop& shop, int kind) {
    if (kind == 1) {
        if (shop.GetAllStock().empty()) return;
        // Set rather than added, so a second poisoning does not pile up on the first.
        shop.SetServiceSetback(StoredBounds::kPoisonSetback);
        ShowEventText("poison", true);
        return;
    }
    if (kind != 2) return;
    bool wrecked = false;
    for (int slot = 0; slot < kShopSlots; ++slot) {
        if (shop.GetSlotState(slot) <= 0) continue;
        // Each slot in use is hit at even odds. The draw comes before the facility is looked up,
        // so a plant uses one as well.
        if ((RpRandGen_Next() & 1u) == 0) continue;
        const FacilityDef* facility = FindFacilityByType(slot);
        if (!facility || facility->category != 0) continue;
        if (facility->filename.find("plant") != std::string::npos) continue;
        // 360 is the most that kSlotDamage allows.
        shop.AddApplianceDamage(slot, 360);
        wrecked = true;
    }
    // One message however many slots were hit, and none when no slot was.
    if (wrecked) ShowEventText("sabotage", true);
}

void GameSession::MercenaryOutcome(const std::u16string& intro, RivalShop& rival, int kind) {
    Company& company = *GetGame().company;
    SessionMessage* boxes[] = {&announcementBox, &mercenaryBox4to6, &mercenaryBox7to9};
    // Has to come before the boxes are indexed: kind 5 gives (5 - 1) / 3 = 1, the second box,
    // while kind 10 would give 3, past the end.
    if (kind < 1 || kind > 9) return;
    SessionMessage& box = *boxes[(kind - 1) / 3];
    TextKey textId = JobOutcomeText(kind);
    switch (kind) {
        case 2:
            rival.AddReputation(-15.0f);
            break;
        case 8: {
            // Draws 0 to 99, so 71 to 99 are good press: 29 in 100.
            const bool good = RpRandGen_Next() % 100u > 70u;
            company.SetNewspaperEvent(good ? 1 : 2);
            // The press touches every shop of the player in the city, not just the target site,
            // and leaves the rival alone.
            for (const auto& site : company.GetCity()->GetSites())
                if (site->GetShop()) site->GetShop()->AddReputation(good ? 15.0f : -7.5f);
            Session_ShowMessage(
                box, Unicode::GetText(good ? JobOutcomeText(kind) : kJobBadPressText, intro),
                kTickOnlyBox);
            return;
        }
        case 9:
            textId = kJobFailedText;
            // Succeeds for 31 to 99, which is 69 in 100; otherwise the failure text set above
            // stands and the rival is unharmed.
            if (RpRandGen_Next() % 100u > 30u) {
                rival.AddReputation(-25.0f);
                rival.SetLastEffect(9);
                textId = JobOutcomeText(kind);
            }
            break;
        default:
            // Kinds 4 and 7 do not block customers in BlockedByLastEffect, but any effect other
            // than 0 lowers the rival's idle loss in CustomerArrivalStep.
            rival.SetLastEffect(kind);
            break;
    }
    Session_ShowMessage(box, Unicode::GetText(textId, intro, rival.GetName()), kTickOnlyBox);
}

void GameSession::ShowDonReport() {
    Company& company = *GetGame().company;
    std::u16string text = Unicode::GetText(kDonReportHeading) + u"\n\n";
    for (const auto& site : company.GetCity()->GetSites()) {
        const RivalShop* rival = site->GetRival();
        if (!IsLive(rival)) continue;
        text += u"@FF0000FF" + rival->GetName() + u"@FFFFFFFF\n";
        text += LevelLine(rival->GetLevel());
        if (rival->HasActed()) text += Unicode::GetText(kDonReportActed) + u"\n";
        if (site->GetRivalAdvertValue() >= 1000)
            text += Unicode::GetText(kDonReportAdvertises) + u"\n";
        if (rival->GetStyle() == kDonsSpecialStyle)
            text += Unicode::GetText(kDonReportDonsStyle) + u"\n";
        text += u"\n";
    }
    Session_ShowMessage(announcementBox, text, kTickOnlyBox);
    Session_AlignMessage(announcementBox, 0);
    // The contract ends with its report, even when no live rival was listed.
    company.EndDonContract();
}
