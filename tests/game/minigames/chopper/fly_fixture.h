#pragma once

// The helicopter, its missiles and the cash bubbles over the generated
// Seattle (its buildings, its circle of 400 round "locator_citycenter" at
// the origin) in a real city view, the mini-games' draws scripted.

#include <gtest/gtest.h>

#include <deque>

#include "engine/core/xform.h"
#include "game/minigames/mini_game_random.h"
#include "tests/game/city/city_fixture.h"

namespace chopper_test {

class FlyTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        static const MiniGameRandomHooks hooks{&FlyTest::NextDraw, nullptr};
        MiniGames_SetRandom(&hooks);
        scripted().clear();
        LoadSeattle();
        ASSERT_NE(city->world, nullptr);
    }
    void TearDown() override {
        MiniGames_SetRandom(nullptr);
        CityTest::TearDown();
    }

    static std::deque<uint32_t>& scripted() {
        static std::deque<uint32_t> queued;
        return queued;
    }
    static uint32_t NextDraw(void*) {
        if (scripted().empty()) return 0;
        const uint32_t next = scripted().front();
        scripted().pop_front();
        return next;
    }
};

}  // namespace chopper_test
