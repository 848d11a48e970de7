// Fuzz target: Ogg Vorbis music tracks, opened, decoded ahead and played on
// a device mixed by hand.

#include <vector>

#include "framework/app/music_manager.h"
#include "framework/app/sound_manager.h"
#include "harness.h"
#include "platform/dsound/dsound_test.h"

namespace {

// One device and one music manager for the whole run.
MusicManager* Music() {
    static MusicManager* music = [] {
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        auto* sound = new SoundManager();
        if (!sound->Open(nullptr)) fuzz::Fail("the sound device did not open");
        sound->SetPaused(false);
        gSoundInterface = sound;
        return CreateMusicManager();
    }();
    return music;
}

void readOgg(const uint8_t* data, size_t size) {
    const std::string path = fuzz::HostPath(fuzz::WriteInputFile(data, size, ".ogg"));
    Ogg track(Music());
    if (!track.Open("input", path)) return;
    track.Play(true);
    std::vector<int16_t> mixed(2 * 4096);
    auto* sound = static_cast<SoundManager*>(gSoundInterface);
    for (int i = 0; i < 4; ++i)
        dsound::DirectSound_Mix(sound->GetDirectSound(), mixed.data(), 4096);
}

}  // namespace

VELLORAN_FUZZ_TARGET(ogg) { return fuzz::Run(data, size, readOgg); }
