// Fuzz target: a mini-game's files in the game's data folder, the game
// launched over the level-1 shop with its girl at the counter and played
// with a scripted player. The input: the game (1 to 8 from its first byte),
// which of that game's files it replaces (none past the last), the script's
// length, the script (a byte a frame: a box answered, or the player's keys,
// pointer, buttons and wheel through the input layer), then the file. The
// chopper flies over city 0's view, loaded among the screens. The intro box
// is ticked first; a game runs for 150 frames, five seconds (the chopper's
// fifteen).

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/ui_context.h"
#include "game/city/city_view.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/shop/mini_game_host.h"
#include "game_files.h"
#include "game_shell.h"
#include "game_world.h"
#include "harness.h"
#include "played_shop.h"
#include "scripted_input.h"
#include "tests/support/ui/recording_sound.h"

namespace {

constexpr int kGameGirl = 0;
constexpr float kGameStep = 1.0f / 30.0f;
// The chopper's fleet cinematic alone runs about 13 seconds before its
// set-up: its frames are longer, so its play is reached within the frames.
constexpr float kChopperStep = 0.1f;
constexpr size_t kGameFrames = 150;
// A script byte with these low bits answers the first box (the bit above
// them: its cross) instead of reaching the input layer.
constexpr uint8_t kAnswerBoxBits = 0x0F;

// The next byte of the input, 0 once it ends.
uint8_t TakeScriptByte(std::string_view& input) {
    if (input.empty()) return 0;
    const auto byte = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
}

void AnswerBox(const PopupQueue& queue, uint8_t script) {
    PopupBox* box = queue.First();
    if (!box) return;
    if (script & 0x10) {
        box->OnCross(0);
    } else {
        box->OnTick(0);
    }
}

void playGame(fuzz::GameWorld& world, int type, std::string_view script) {
    fuzz::PlayedShop shop(1);
    ShopScene* scene = shop.Scene();
    if (!scene) return;
    MainFramework& app = world.App();
    app.screens = new ScreenManager();
    auto* queue = new PopupQueue();
    app.screens->AddChild(queue);
    auto* host = new MiniGameScreen();
    app.screens->AddChild(host);
    app.screens->SetMode(GameMode::Shop);
    fuzz::ScriptedInput player(app, world.Window(), app.screens);
    // The chopper flies over the city view, as in the program.
    std::unique_ptr<SKCity> city;
    if (type == MiniGameHost::kChopper) {
        city = std::make_unique<SKCity>();
        app.screens->AddChild(city.get());
        if (!city->Load(0)) return;
    }
    // The walk-out's girl is the one the shop noted.
    scene->Customers().NoteForGame(scene->Customers().Pounder(), kGameGirl);
    const float step = type == MiniGameHost::kChopper ? kChopperStep : kGameStep;
    if (host->Launch(type, scene)) {
        AnswerBox(*queue, 0);
        for (size_t frame = 0; frame < kGameFrames; ++frame) {
            const uint8_t next = TakeScriptByte(script);
            if ((next & kAnswerBoxBits) == kAnswerBoxBits) {
                AnswerBox(*queue, next);
                player.Frame(0, step);
            } else {
                player.Frame(next, step);
            }
            queue->Update(step);
            host->Update(step);
            host->Render();
        }
    }
    // A game still running gives its shop back before the shop goes.
    host->CleanupGame();
}

void playMiniGame(fuzz::GameShell& shell, std::string_view input) {
    const size_t game = fuzz::TakeKind(input, std::size(fuzz::kMiniGameFiles));
    const std::vector<const char*>& files = fuzz::kMiniGameFiles[game];
    const size_t file = fuzz::TakeKind(input, files.size() + 1);
    const size_t asked = TakeScriptByte(input);
    const size_t scriptLength = std::min(asked, input.size());
    const std::string_view script = input.substr(0, scriptLength);
    input.remove_prefix(scriptLength);
    if (file < files.size()) shell.WriteData(files[file], input);
    {
        // Before the world, which takes them back from the application.
        test::RecordingSound sound;
        test::RecordingMusic music;
        fuzz::GameWorld world({});
        if (!world.Ready()) return;
        world.UseShopServices();
        gSoundInterface = &sound;
        gMusicManager = &music;
        if (Unicode::Init("Misc/language.dat") && UiContext_Create())
            playGame(world, static_cast<int>(game) + 1, script);
    }
    UiContext_Reset();
}

}  // namespace

VELLORAN_FUZZ_TARGET(mini_games) { return fuzz::RunGame(data, size, playMiniGame); }
