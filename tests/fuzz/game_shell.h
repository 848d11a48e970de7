#pragma once
// What the game-level fuzz targets share: each input runs in the program's
// seams (tests/support/shell) on the recording device, over a copy of the
// tests' generated data folder, the loading pictures left out, with the
// game's fakes in the hook records. The input's bytes go into the data folder
// in place of a data file; the target then loads and plays. Either all of it
// is brought up for each input, the data folder made equal to the tests'
// again, and the input must leave the engine closed and no device object
// behind; or it is brought up once with the game's world and kept, and each
// input only loads and plays in it (see RunInKeptWorld).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class GameWorld;
struct WorldSetup;

class GameShell {
public:
    GameShell();
    ~GameShell();
    GameShell(const GameShell&) = delete;
    GameShell& operator=(const GameShell&) = delete;

    // The program's folder (bin/ beside the settings file, bin/GameData).
    const std::string& Root() const;
    // A path under the data folder (bin/GameData).
    std::string DataPath(const std::string& relative) const;
    // Bytes written over a file of the program's folder (its folders made).
    void WriteFile(const std::string& relative, std::string_view bytes);
    // Bytes written over a file of the data folder.
    void WriteData(const std::string& relative, std::string_view bytes);
    // The folders of the files written since made equal to the tests' again.
    void RestoreWritten();

private:
    std::vector<std::string> written_;  // relative to the program's folder
};

// Runs the play over the input in a fresh shell; answers 0, as libFuzzer wants.
int RunGame(const uint8_t* data, size_t size,
            void (*play)(GameShell& shell, std::string_view input));

// Runs the play over the input in a world kept for the process: the first
// input brings up the shell, its seams, the fakes and the world of the setup
// over the tests' data, and runs `prepare` in them once (what every input
// would otherwise redo: caches the game fills on its first load). Every
// input then plays in that world; after it, the files it wrote are put back,
// city 0 read again, the random generator reseeded and the device reset, so
// that the next input draws and finds what it would in a fresh world
// (tests/fuzz/kept_world). An input that leaves the world changed (device
// objects more or fewer, another saved game) has it taken down, checked as
// RunGame checks, and built again by the next input, so that none changes
// what the next one does. The world reads the style guides and the tables
// once: a target fuzzes them through RunGame. Answers 0.
int RunInKeptWorld(const uint8_t* data, size_t size, const WorldSetup& setup,
                   void (*prepare)(GameWorld& world),
                   void (*play)(GameShell& shell, GameWorld& world, std::string_view input));

// The input's first byte chooses one of `count` kinds (0 without one); the
// rest is left in the input.
size_t TakeKind(std::string_view& input, size_t count);

}  // namespace fuzz
