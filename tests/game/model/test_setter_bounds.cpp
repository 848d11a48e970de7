// The steps that set or add to a saved value stop at what a save holds
// (game/model/stored_bounds.h), so a value the game leaves always loads
// again; the title's choices outside what it offers are not taken.

#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/rival_shop.h"
#include "game/model/shop.h"
#include "game/model/stored_bounds.h"
#include "tests/game/model/session_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace model_test {
namespace {

using SetterBoundsTest = SessionTest;

// One row of the table below: a way to set a value, a way to read it back and the bound it has to
// keep. Everything passes through double, which holds each int32_t and float exactly, so one check
// serves both kinds.
struct Setter {
    const char* name;
    FieldBound bound;
    std::function<void(double)> set;
    std::function<double()> get;
    bool floats = false;
    // A value outside the bound is not taken, rather than stopped at it.
    bool refuses = false;
};

// Converting a double outside the range of int32_t is undefined in C++, so it is clamped first. A
// bound that ends at 2147483647 has 2147483648 as its probe one past, and the setter then gets
// 2147483647.
int32_t Int(double value) {
    constexpr double kLeast = std::numeric_limits<int32_t>::min();
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, kLeast, kMost));
}

// At each end, one past it and far past it.
std::vector<double> Probes(const Setter& s) {
    // A float's next value may lie further off than one.
    const auto past = [&](double end) {
        // Neighbouring floats lie up to about 1.2e-7 of their size apart, so a millionth of the
        // end is sure to be a different float. At 100000000 the step is 100, where adding 1 would
        // round back to the end itself; at 300 it stays 1.
        return s.floats ? std::max(1.0, std::fabs(end) * 1e-6) : 1.0;
    };
    // Integer setters get the ends of int32_t, where a sum or difference inside a setter is most
    // likely to overflow.
    const double farLow = s.floats ? -1e30 : std::numeric_limits<int32_t>::min();
    const double farHigh = s.floats ? 1e30 : std::numeric_limits<int32_t>::max();
    // The two ends come first and must be taken as they are. A refusing setter therefore holds its
    // most when the probes outside the bound begin.
    return {s.bound.least,
            s.bound.most,
            s.bound.least - past(s.bound.least),
            s.bound.most + past(s.bound.most),
            farLow,
            farHigh};
}

// Sets each probe and compares what is read back with the bound's own clamp. This shows that the
// setter applies its bound, whatever numbers the bound has.
void ExpectStops(const Setter& s) {
    SCOPED_TRACE(s.name);
    for (const double value : Probes(s)) {
        SCOPED_TRACE(value);
        // Read before setting, because a refusing setter must leave exactly this value. With a
        // bound of 0 to 2, the probe -1 comes after 2 and has to leave 2, not 0.
        const double before = s.get();
        s.set(value);
        const double stopped = s.floats ? double(s.bound.ClampFloat(float(value)))
                                        : double(s.bound.ClampInt(int64_t(value)));
        const double expected = s.refuses && !s.bound.Holds(value) ? before : stopped;
        if (s.floats)
            EXPECT_FLOAT_EQ(float(s.get()), float(expected));
        else
            EXPECT_EQ(s.get(), expected);
    }
}

TEST_F(SetterBoundsTest, EverySetterStopsAtItsBoundAtOnePastAndFarPast) {
    namespace B = StoredBounds;
    // The price row sets product 7, and its bound is worked out from the same base price of 333;
    // the two have to change together.
    AddProduct(7, 333);
    Company& c = *GetGame().company;
    GameSession& session = *GetGame().session;
    // The shop and the rival belong to this test alone and are not placed in the city, whereas the
    // site, the girl and the company are the game's own.
    Shop shop(0, u"", 250);
    RivalShop rival(1, u"Rival", "icon", 2, 100.0f, 3, 1);
    ShopSite& site = *c.GetCity()->GetSites()[0];
    GirlDef& girl = AddGirl();
    // The setters and getters capture by reference, so the objects above must outlive the table. A
    // first flag marks a float, a second one a setter that refuses. Several rows may reach one
    // value by different ways, such as the landmark and the blimp, which both count in the
    // landmark days. The day of the month is tried in month 1 throughout, since its bound depends
    // on the month.
    const Setter setters[] = {
        {"last month's takings", B::kLastMonthTakings,
         [&](double v) { c.SetLastMonthTakings(Int(v)); }, [&] { return c.GetLastMonthTakings(); }},
        {"newspaper story", B::kNewspaperEvent, [&](double v) { c.SetNewspaperEvent(Int(v)); },
         [&] { return c.GetNewspaperEvent(); }},
        {"give-aways each", B::kGiveAwaysEach, [&](double v) { c.ChooseGiveAwaysEach(Int(v)); },
         [&] { return c.GetGiveAwaysEach(); }},
        // Handed out down to the value, or given back up to it.
        {"give-aways left", B::kGiveAwaysLeft,
         [&](double v) { c.HandOutGiveAways(Int(c.GetGiveAwaysLeft() - v)); },
         [&] { return c.GetGiveAwaysLeft(); }},
        {"scenario stage", B::kScenarioStage, [&](double v) { c.SetScenarioStage(Int(v)); },
         [&] { return c.GetScenarioStage(); }},
        {"wardrobe count", B::kWardrobeCount,
         [&](double v) {
             // The whole wardrobe is replaced by this one entry. The getter reads a missing entry
             // as 0, so it does not matter whether a count of 0 is stored or dropped.
             c.SetWardrobe({{3, Int(v)}});
         },
         [&] { return c.GetWardrobe().count(3) ? c.GetWardrobe().at(3) : 0; }},
        {"price", B::ProductPrice(333), [&](double v) { shop.SetProductPrice(7, Int(v)); },
         [&] { return shop.GetProductPrice(7); }},
        {"rival's last effect", B::kRivalEffect, [&](double v) { rival.SetLastEffect(Int(v)); },
         [&] { return rival.GetLastEffect(); }},
        {"aggression set", B::kAggression, [&](double v) { rival.SetAggression(float(v)); },
         [&] { return rival.GetAggression(); }, true},
        {"aggression grown", B::kAggression,
         [&](double v) {
             // Growth starts from 0 each time. Otherwise the probe before would still be in the
             // sum, and the value asked for would not be the one tested.
             rival.SetAggression(0.0f);
             rival.AddAggression(float(v));
         },
         [&] { return rival.GetAggression(); }, true},
        {"site advertising", B::kAdvertValue, [&](double v) { site.SetAdvertValue(Int(v)); },
         [&] { return site.GetAdvertValue(); }},
        {"rival's advertising", B::kAdvertValue,
         [&](double v) { site.SetRivalAdvertValue(Int(v)); },
         [&] { return site.GetRivalAdvertValue(); }},
        {"morale", B::kMorale, [&](double v) { girl.SetMorale(float(v)); },
         [&] { return girl.morale; }, true},
        {"second gauge", B::kSecondGauge, [&](double v) { girl.SetSecondGauge(float(v)); },
         [&] { return girl.secondGauge; }, true},
        {"billboard days", B::kBillboardDays,
         [&](double v) { site.StartBillboardCampaign(Int(v)); },
         [&] { return site.GetBillboardDays(); }},
        {"billboard days extended", B::kBillboardDays,
         [&](double v) {
             // Back to 0 days first, so that extending by the probe aims at the probe itself.
             site.StartBillboardCampaign(0);
             site.ExtendBillboardCampaign(Int(v));
         },
         [&] { return site.GetBillboardDays(); }},
        {"landmark days", B::kLandmarkDays,
         [&](double v) { c.GetCity()->StartLandmarkCampaign(Int(v)); },
         [&] { return c.GetCity()->GetLandmarkDays(); }},
        {"blimp days", B::kLandmarkDays, [&](double v) { c.GetCity()->StartBlimpCampaign(Int(v)); },
         [&] { return c.GetCity()->GetLandmarkDays(); }},
        {"game time", B::kGameTime, [&](double v) { session.SetTime(float(v)); },
         [&] { return session.GetTime(); }, true},
        {"day of week", B::kDayOfWeek, [&](double v) { session.RestoreCalendar(Int(v), 0, 0); },
         [&] { return session.GetDayOfWeek(); }},
        {"month", B::kMonth, [&](double v) { session.RestoreCalendar(0, 0, Int(v)); },
         [&] { return session.GetMonth(); }},
        {"day of month", B::DayOfMonth(1), [&](double v) { session.RestoreCalendar(0, Int(v), 1); },
         [&] { return session.GetDayOfMonth(); }},
        {"difficulty", B::TitleChoice("difficulty", false),
         [&](double v) { c.ChooseForNewGame(NewGameChoice::Difficulty, Int(v)); },
         [&] { return c.GetSettings().difficulty; }, false, true},
        {"personality", B::TitleChoice("personality", false),
         [&](double v) { c.ChooseForNewGame(NewGameChoice::Personality, Int(v)); },
         [&] { return c.GetSettings().personality; }, false, true},
    };
    for (const Setter& s : setters) ExpectStops(s);
}

}  // namespace
}  // namespace model_test
