#pragma once
// The road: the program booted in-process as main() boots it, over a fresh
// data directory, at 800 x 600 windowed, one thirtieth of a second a frame,
// played by a script from the frame pump with real key presses, pointer
// motion and clicks, and checked through the program objects.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/sound_interfaces.h"
#include "game/model/save_game.h"
#include "tests/e2e/road_queries.h"
#include "tests/game/minigames/scripted_draws.h"
#include "tests/support/movie_data.h"
#include "tests/support/script_player.h"
#include "tests/support/shell/scripted_run.h"
#include "tests/support/shell/shell_fixture.h"

class OggInterface;

namespace road {

// Bounds, in frames: a screen change loads for a few frames, a new game
// loads its city.
constexpr int32_t kSoon = 10;
constexpr int32_t kLoad = 300;
// A working day at the fastest speed: 28800 game seconds at 16 x 20 a
// second is 90 seconds, 2700 frames.
constexpr int32_t kWorkingDay = 3000;
// The whole road's bound: a script stuck without a failure still ends.
// The chopper's intro and minute of flight take 2200 of them, the fight
// with a customer 900.
constexpr int32_t kMostFrames = 10000;
// The road's one order of the first prepackaged item, bought on its first
// morning.
constexpr int32_t kRoadOrder = 40;

// On the recording device unless a test chooses OpenGL: the radial and time
// menus take clicks where their drawing shows, read back from what was drawn.
class RoadTest : public test::ShellFixture, protected minigames_test::ScriptedDraws {
protected:
    explicit RoadTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShellFixture(backend) {}

    void SetUp() override;
    void TearDown() override;

    // Boots the program and plays the script to its end; the exit code.
    int Play();
    // Plays the script to its end: the program ends cleanly, every step
    // reached and no box left open.
    void PlayThrough();
    // Each frame from now on steps the counter by that many thirtieths of a
    // second, so the game's clock runs that many times as far a frame.
    static void SetTicksPerFrame(int64_t ticks);
    // The run's bound instead of kMostFrames, for a script longer than the road.
    static void SetMostFrames(int32_t frames);
    // The slot's file, wherever under the program's folder the game wrote
    // it; empty when there is none.
    std::filesystem::path SavedSlotFile(int slot) const;

    // The road's stretches, in the order a test plays them.
    // Without the logo movie (its file gone) the title comes at once.
    void ToTheTitle(bool withLogoMovie = true);
    void NewCampaign();
    void IntoTheCity();
    void BuyAFreeSite();
    void HireAndAllocate();
    // Its two halves: on the recruitment page, then to the first counter.
    void HireAGirl();
    void AllocateHer();
    void StockAtTheWholesaler(int32_t amount = kRoadOrder, bool standing = false);
    void ADayOfTrade();
    void OpenTheMenu(const std::string& why);
    void SaveIntoSlot(int32_t slotY, const std::string& slot);
    void SaveAndLoad();
    // Step 9: the games the shop's random events start, each event brought
    // on by the test and the game ended by its quickest answers.
    void RatsPaidOff();
    void RobberyHandedOver();
    void FrenzyDeclined();
    void VirusDeclined();
    void ExitToTheTitle();

    // Step 9 by the shop's own messages and choices
    // (road_message_games.cpp): the fight and the gamble need the girl at
    // her counter and the walk-out loses her, so it comes last; then the
    // second save.
    void PoundAPatron();
    void ChopperOverTheCity();
    void GeezerGamble();
    void WalkOut();
    // Her menu's break, picked with the shop on screen.
    void SendOnABreak(const std::string& when);
    void SaveAgain();
    // What a game's launch freezes, noted before it and checked after its end.
    void NoteBeforeGame();
    void ExpectGivenBack(int32_t cashChange);

    // The objectives list shows over each new mode and takes the clicks
    // over it until its key hides it.
    void HideObjectives(const std::string& where);

    // A shop event's game: the fastest speed, the event next, mode 9 with the
    // game's intro within that many frames; then the game over, what it froze
    // given back and the cash changed by that much.
    using TextSource = std::function<std::u16string()>;
    void LaunchByShopEvent(const std::string& game, int32_t event, int type,
                           const TextSource& intro, int32_t within = kSoon);
    // The key answers the game's box; the next one shows.
    void AnswerBox(const std::string& step, SDL_Scancode key, const TextSource& next);
    void BackInTheShop(const std::string& game, int32_t cashChange);

    std::optional<test::ScriptedRunSeams> runSeams;
    ScriptPlayer player{Pointer};
    const test::ManualMovieClock movieClock;
    int32_t bought = -1;
    int32_t girl = -1;
    int32_t stock = -1;
    int32_t cashBefore = 0;
    struct {
        int32_t cash, stock, costsToday, costsMonth;
    } beforeOrder{};
    struct {
        int32_t takings, stock, day;
    } morning{};
    SavedFields saved;
    struct {
        int32_t cash, speed;
        const OggInterface* track;
        int music;
    } beforeGame{};
    // Where the records of the two saved slots start, read while the game
    // still holds its tables.
    std::vector<SaveRecordStart> slotRecords[2];
    // Her morale, confrontation and the shop's reputation before the fight.
    float morale = 0.0f;
    uint32_t confrontation = 0;
    float reputation = 0.0f;
};

}  // namespace road
