#pragma once
// What the game-level fuzz targets share: each input runs in the program's
// seams (tests/support/shell) on the recording device, over a copy of the
// tests' generated data folder made equal to it again for every input, the
// loading pictures left out, with the game's fakes in the hook records. The
// input's bytes go into the data folder in place of a data file; the target
// then loads and plays. Each input must leave the engine closed and no device
// object behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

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
    void WriteFile(const std::string& relative, std::string_view bytes) const;
    // Bytes written over a file of the data folder.
    void WriteData(const std::string& relative, std::string_view bytes) const;
};

// Runs the play over the input in a fresh shell; answers 0, as libFuzzer wants.
int RunGame(const uint8_t* data, size_t size,
            void (*play)(GameShell& shell, std::string_view input));

// The input's first byte chooses one of `count` kinds (0 without one); the
// rest is left in the input.
size_t TakeKind(std::string_view& input, size_t count);

}  // namespace fuzz
