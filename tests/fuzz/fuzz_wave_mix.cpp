// Fuzz target: a WAV file played as the game plays its sounds: loaded as a
// sound played once, as a positioned 3D sound and as a stream, then mixed
// for a few frames on a device mixed by hand while the manager updates.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_manager.h"
#include "framework/app/streamed_sound.h"
#include "harness.h"
#include "platform/dsound/dsound_test.h"

namespace {

constexpr int kUpdates = 4;
constexpr float kUpdateSeconds = 0.05f;
constexpr uint32_t kMixFrames = 1024;

// One manager for the run, on a device that plays only when mixed here.
SoundManager& Manager() {
    static SoundManager* manager = [] {
        static const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        auto* made = new SoundManager();
        if (!made->Open(nullptr)) fuzz::Fail("the sound manager did not open");
        made->SetPaused(false);
        return made;
    }();
    return *manager;
}

// The sounds this input plays, held by the target so that the manager's
// own thread cannot reap them while they are touched here.
std::vector<SoundInstance*> startSounds(SoundManager& manager) {
    std::vector<SoundInstance*> sounds;
    if (SoundInstance* once = manager.LoadSound("input", false)) sounds.push_back(once);
    if (SoundInstance* placed = manager.LoadSound("input", true)) {
        const RwVec3 place{1.0f, 0.0f, 2.0f};
        placed->SetPosition(&place);
        placed->SetMinDistance(1.0f);
        placed->SetMaxDistance(10.0f);
        sounds.push_back(placed);
    }
    if (StreamedSound* stream = manager.OpenStream("input", false, true)) sounds.push_back(stream);
    for (SoundInstance* sound : sounds) sound->Play();
    return sounds;
}

void readWaveMix(const uint8_t* data, size_t size) {
    SoundManager& manager = Manager();
    fuzz::WriteFile("Sound/input.wav", data, size);
    std::vector<SoundInstance*> sounds = startSounds(manager);
    std::vector<int16_t> out(2 * kMixFrames);
    for (int frame = 0; frame < kUpdates; ++frame) {
        dsound::DirectSound_Mix(manager.GetDirectSound(), out.data(), kMixFrames);
        manager.Update(kUpdateSeconds);
    }
    // Stopped and let go, the manager deletes them at its next update.
    for (SoundInstance* sound : sounds) {
        sound->Stop();
        --sound->referenceCount;
    }
    manager.Update(0.0f);
}

}  // namespace

VELLORAN_FUZZ_TARGET(wave_mix) { return fuzz::Run(data, size, readWaveMix); }
