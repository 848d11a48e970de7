#include "game_shell.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_reset.h"
#include "engine/world/random.h"
#include "framework/app/app_context.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/services/load_failures.h"
#include "game/fakes/fake_game.h"
#include "game/model/game.h"
#include "game/model/save_game.h"
#include "game_world.h"
#include "harness.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/support/shell/data_copy.h"
#include "tests/support/shell/loading_pictures.h"
#include "tests/support/shell/program_seams.h"

namespace fuzz {

namespace {

const std::string kDataFolder = "bin/GameData/";

// The program's folder, made at the first input and removed at exit.
struct ProgramFolder {
    ProgramFolder() {
        // Memory-backed when the machine has it: every input brings it back.
        const std::filesystem::path shared = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shared) ? shared : std::filesystem::temp_directory_path();
        std::string pattern = (base / "velloran-game-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("no temporary folder");
        root = pattern;
        data.emplace(VELLORAN_TEST_DATA, root);
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    static ProgramFolder& Folder() {
        static ProgramFolder folder;
        return folder;
    }

    std::string root;
    std::optional<test::DataCopy> data;
};

// The hooks the shell tests install: the game's fakes.
struct FakeHooks {
    FakeHooks() {
        FakeGame_Setup() = {};
        SetGameHooks(&hooks);
        SetAppUiHooks(&uiHooks);
    }
    ~FakeHooks() {
        SetGameHooks(nullptr);
        SetAppUiHooks(nullptr);
        AppContext_Reset();
    }
    GameHooks hooks = FakeGame_Hooks();
    AppUiHooks uiHooks = FakeGame_AppUiHooks();
};

// What a kept world must come back to after each input.
struct WorldState {
    uint32_t deviceObjects = 0;
    std::vector<uint8_t> savedGame;  // empty without a company
    bool operator==(const WorldState&) const = default;
};

WorldState StateNow() {
    WorldState state;
    state.deviceObjects = d3d9::Recording().liveObjects;
    if (GetGame().company) state.savedGame = BuildSaveBytes();
    return state;
}

// The shell's data folder, made equal to the tests' once a process: each
// input puts back what it wrote, and what the game stores for its next run
// (the imposters) stays for a world built again.
GameShell& KeptShell() {
    static GameShell shell;
    return shell;
}

// The seams, the fakes and the world RunInKeptWorld keeps, in the order
// RunGame nests them.
class KeptWorld {
public:
    KeptWorld(const WorldSetup& setup, void (*prepare)(GameWorld& world))
        : prepare_(prepare),
          shell_(KeptShell()),
          seams_(shell_.Root(), test::ShellBackend::Recording),
          world_(setup) {
        if (!seams_.Installed()) Fail("the program's seams were not installed");
        if (!world_.Ready()) Fail("the kept world was not built");
        // The world's data file system reads from the folder it entered.
        gameFolder_ = std::filesystem::current_path();
        prepare(world_);
        Settle();
        kept_ = StateNow();
    }

    // The world of the process: made by the first call, and again after an
    // input that left it changed. Never taken down at exit, since the
    // statics it would use on its way (the platform's) may be gone before it;
    // it stays reachable, so no leak is reported.
    static KeptWorld*& Current() {
        static KeptWorld* world = nullptr;
        return world;
    }

    static KeptWorld& Get(const WorldSetup& setup, void (*prepare)(GameWorld& world)) {
        KeptWorld*& world = Current();
        if (!world) {
            const std::filesystem::path caller = std::filesystem::current_path();
            world = new KeptWorld(setup, prepare);
            std::filesystem::current_path(caller);
        }
        if (world->prepare_ != prepare) Fail("two kept worlds in one process");
        return *world;
    }

    // False when the input left the world changed: device objects more or
    // fewer, or another saved game.
    bool Play(std::string_view input,
              void (*play)(GameShell& shell, GameWorld& world, std::string_view input)) {
        // libFuzzer names its files relative to the folder it started in.
        const std::filesystem::path caller = std::filesystem::current_path();
        std::filesystem::current_path(gameFolder_);
        play(shell_, world_, input);
        Settle();
        std::filesystem::current_path(caller);
        return StateNow() == kept_;
    }

private:
    // The files put back, city 0 read from them again, a stop a failed load
    // asked for and the files named as damaged forgotten (a file damaged
    // again is named again, as in a new process), the random generator and
    // the device as a fresh world's (the generator's first draws; dynamic
    // buffers filled from the front again, nothing bound), and the device's
    // log of the input's calls dropped (kept, it would grow from input to
    // input).
    void Settle() {
        shell_.RestoreWritten();
        if (GetGame().company && !world_.ReadCity()) Fail("city 0 cannot be read again");
        test::DrainMessages();
        ForgetLoadFailures();
        world_.App().failure.clear();
        RpRandGen_Reseed();
        if (d3d9::FAILED(RwDxDevice_ResetAndRestore())) Fail("the device cannot be reset");
        d3d9::Recording().log.Clear();
    }

    void (*prepare_)(GameWorld& world);
    GameShell& shell_;
    test::ProgramSeams seams_;
    FakeHooks hooks_;
    GameWorld world_;
    std::filesystem::path gameFolder_;
    WorldState kept_;
};

}  // namespace

GameShell::GameShell() {
    ProgramFolder& folder = ProgramFolder::Folder();
    if (!folder.data->Sync()) Fail("the data folder was not copied");
    test::RemoveLoadingPictures(DataPath(""));
}

GameShell::~GameShell() = default;

const std::string& GameShell::Root() const { return ProgramFolder::Folder().root; }

std::string GameShell::DataPath(const std::string& relative) const {
    return Root() + "/" + kDataFolder + relative;
}

void GameShell::WriteData(const std::string& relative, std::string_view bytes) {
    WriteFile(kDataFolder + relative, bytes);
}

void GameShell::WriteFile(const std::string& relative, std::string_view bytes) {
    written_.push_back(relative);
    const std::filesystem::path path = Root() + "/" + relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ||
        std::fclose(file) != 0)
        Fail("data file not written");
}

void GameShell::RestoreWritten() {
    test::DataCopy& data = *ProgramFolder::Folder().data;
    for (const std::string& relative : written_) {
        // A file in a folder the tests' data lacks goes with the whole copy's sync.
        const std::string folder = std::filesystem::path(relative).parent_path().string();
        if (!data.Sync(folder) && !data.Sync()) Fail("the data folder was not restored");
    }
    written_.clear();
}

namespace {

// What RunGame asks of a world taken down after an input.
void CheckTakenDown() {
    if (RwEngine->state != static_cast<uint32_t>(RW_STATE_NONE))
        Fail("the engine left open", RwEngine->state);
    if (const uint32_t live = d3d9::Recording().liveObjects)
        Fail("device objects left behind", live);
}

}  // namespace

int RunGame(const uint8_t* data, size_t size,
            void (*play)(GameShell& shell, std::string_view input)) {
    GameShell shell;
    {
        test::ProgramSeams seams(shell.Root(), test::ShellBackend::Recording);
        if (!seams.Installed()) Fail("the program's seams were not installed");
        FakeHooks hooks;
        play(shell, std::string_view(reinterpret_cast<const char*>(data), size));
    }
    CheckTakenDown();
    return 0;
}

int RunInKeptWorld(const uint8_t* data, size_t size, const WorldSetup& setup,
                   void (*prepare)(GameWorld& world),
                   void (*play)(GameShell& shell, GameWorld& world, std::string_view input)) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (KeptWorld::Get(setup, prepare).Play(input, play)) return 0;
    // What the input left is not the next one's: the world goes, as RunGame's
    // does after every input, and the next input builds it again.
    KeptWorld*& world = KeptWorld::Current();
    delete world;
    world = nullptr;
    CheckTakenDown();
    return 0;
}

size_t TakeKind(std::string_view& input, size_t count) {
    if (input.empty()) return 0;
    const auto kind = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    return kind % count;
}

}  // namespace fuzz
