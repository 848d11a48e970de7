// The script player's waits: a step goes on in the frame its condition
// holds, and a wait past its bound stops the script naming the step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_player.h"

namespace {

using test::ScriptPlayer;
using test::ScriptPoint;

TEST(ScriptPlayerTest, AWaitPastItsBoundStopsTheScriptNamingTheStep) {
    int checks = 0;
    std::vector<int> reached;
    ScriptPlayer player([] { return ScriptPoint{}; });
    player
        .Step(
            "ready on the second frame", [&] { return ++checks >= 2; }, 5)
        .Then([&] { reached.push_back(player.Frames()); })
        .Step(
            "never ready", [] { return false; }, 3)
        .Then([&] { reached.push_back(-1); });
    for (int frame = 0; frame < 20 && !player.Done(); ++frame) player.Frame();
    EXPECT_EQ(reached, std::vector<int>{2});
    EXPECT_EQ(player.Failure(), "step \"never ready\" waited past its bound of 3 frames");
    EXPECT_EQ(player.Frames(), 5);  // the second step's fourth frame
}

}  // namespace
