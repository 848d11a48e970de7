// Fuzz target: 2D players, as a ".anm" file holds them.

#include "engine/2d/player.h"
#include "harness.h"

namespace {

// The player module stands above the toolkit: opened once, after the engine.
void openPlayers() {
    static const bool opened = Rt2dPlayer_OpenModule() == 1;
    if (!opened) fuzz::Fail("player module did not open");
}

void readPlayer(const uint8_t* data, size_t size) {
    openPlayers();
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT2D_CHUNK_PLAYER)) return;
    if (Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, input.get()))
        Rt2dPlayer_Destroy(player);
}

}  // namespace

VELLORAN_FUZZ_TARGET(player) { return fuzz::Run(data, size, readPlayer); }
