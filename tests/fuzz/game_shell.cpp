#include "game_shell.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/kernel.h"
#include "framework/app/app_context.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "game/fakes/fake_game.h"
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

void GameShell::WriteData(const std::string& relative, std::string_view bytes) const {
    WriteFile(kDataFolder + relative, bytes);
}

void GameShell::WriteFile(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path path = Root() + "/" + relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ||
        std::fclose(file) != 0)
        Fail("data file not written");
}

int RunGame(const uint8_t* data, size_t size,
            void (*play)(GameShell& shell, std::string_view input)) {
    GameShell shell;
    {
        test::ProgramSeams seams(shell.Root(), test::ShellBackend::Recording);
        if (!seams.Installed()) Fail("the program's seams were not installed");
        FakeHooks hooks;
        play(shell, std::string_view(reinterpret_cast<const char*>(data), size));
    }
    if (RwEngine->state != static_cast<uint32_t>(RW_STATE_NONE))
        Fail("the engine left open", RwEngine->state);
    if (const uint32_t live = d3d9::Recording().liveObjects)
        Fail("device objects left behind", live);
    return 0;
}

size_t TakeKind(std::string_view& input, size_t count) {
    if (input.empty()) return 0;
    const auto kind = static_cast<uint8_t>(input.front());
    input.remove_prefix(1);
    return kind % count;
}

}  // namespace fuzz
