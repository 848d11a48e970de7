// The idle choice on real time: its interval, the recent names, the names
// a model lacks, a girl's anger, and nothing left to choose.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

class StaffIdleTest : public StaffTest {
protected:
    // The animation the member plays now, "" when none.
    static std::string Playing(Worker* worker) {
        SceneModel::AnimInstance* main = worker->FindMainAnim();
        return main ? main->name : std::string();
    }
    // Real time moves past the member's interval, then it chooses.
    void ChooseLater(Worker* worker) {
        app->totalTime += 25.5f;
        worker->ChooseIdle();
    }
    // Of the idle names the model keeps only these.
    void KeepIdles(const std::set<std::string>& present) {
        for (const char* name : kIdles)
            if (!present.count(name)) member->animations.erase(name);
        for (const char* name : kIdles) ASSERT_EQ(member->HasAnim(name), present.count(name) == 1);
    }
    static constexpr const char* kIdles[] = {"idle01",         "idle02",       "idle03",
                                             "idleaction01",   "idleaction02", "idlereaction01",
                                             "idlereaction02", "cleancounter"};
};

TEST_F(StaffIdleTest, TheIntervalIsTwentyToTwentyFiveSecondsOfRealTime) {
    app->totalTime = 100.0f;
    WorkerTestSeam::NoIdleChosenYet(*member);
    member->ChooseIdle();
    ASSERT_EQ(member->Idles().LastChoiceTime(), 100.0f);
    for (int i = 0; i < 20; ++i) {
        const float interval = member->Idles().Interval();
        EXPECT_GE(interval, 20.0f);
        EXPECT_LE(interval, 25.0f);
        const float last = member->Idles().LastChoiceTime();
        app->totalTime = last + interval - 0.01f;
        member->ChooseIdle();
        EXPECT_EQ(member->Idles().LastChoiceTime(), last);
        app->totalTime = last + interval + 0.01f;
        member->ChooseIdle();
        EXPECT_EQ(member->Idles().LastChoiceTime(), app->totalTime);
    }
}

// With every name present, seven choices are all different; the eighth
// starts the list again.
TEST_F(StaffIdleTest, AtMostSevenRecentNamesAndTheEighthEmptiesTheList) {
    for (const char* name : kIdles)
        if (!member->HasAnim(name)) member->AddAnim(name, member->animations.at("idle01").anim);
    WorkerTestSeam::PlayedLately(*member, {});
    std::set<std::string> chosen;
    for (int i = 1; i <= 7; ++i) {
        ChooseLater(member);
        ASSERT_EQ(member->Idles().Recent().size(), size_t(i));
        chosen.insert(member->Idles().Recent().back());
    }
    EXPECT_EQ(chosen.size(), 7u);
    ChooseLater(member);
    EXPECT_EQ(member->Idles().Recent().size(), 1u);
}

TEST_F(StaffIdleTest, NamesTheModelLacksAreNeverChosen) {
    const std::set<std::string> present = {"idle01", "idle02", "idleaction01"};
    KeepIdles(present);
    for (int i = 0; i < 30; ++i) {
        ChooseLater(member);
        EXPECT_EQ(present.count(Playing(member)), 1u) << Playing(member);
        EXPECT_LE(member->Idles().Recent().size(), 7u);
    }
}

// Every name recent or missing: the playing animation stays and the list
// starts again.
TEST_F(StaffIdleTest, NothingLeftKeepsThePlayingAnimationAndEmptiesTheList) {
    KeepIdles({"idle01", "idle02", "idleaction01"});
    ChooseLater(member);
    const std::string before = Playing(member);
    ASSERT_FALSE(before.empty());
    WorkerTestSeam::PlayedLately(*member, {"idle01", "idle02", "idleaction01"});
    ChooseLater(member);
    EXPECT_EQ(Playing(member), before);
    EXPECT_TRUE(member->Idles().Recent().empty());
    ChooseLater(member);
    EXPECT_FALSE(member->Idles().Recent().empty());
}

TEST_F(StaffIdleTest, AGirlBelowMoraleOneHundredIsAngry) {
    struct Case {
        float morale;
        bool angry;
    };
    const Case cases[] = {{99.9f, true}, {100.0f, false}, {250.0f, false}};
    FakeZinnet girl;
    ASSERT_TRUE(girl.BindModel(GetShopProcess().customerModels.customersFile,
                               GetShopProcess().customerModels.modelGroupByType.at(0)));
    WorkerTestSeam::GiveRecordId(girl, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.morale);
        GetGirlDef(0)->morale = c.morale;
        ChooseLater(&girl);
        EXPECT_EQ(Playing(&girl) == "angry", c.angry) << Playing(&girl);
    }
}

}  // namespace
}  // namespace shop_test
