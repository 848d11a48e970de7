#pragma once

// Sound and music objects for tests: silent, they keep what they were asked
// to play, open, pause and set.

#include <string>
#include <vector>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"

namespace test {

class RecordingSound : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    SoundInstance* PlayWith(const char* name, const float*, float, float) override {
        played.emplace_back(name);
        return nullptr;
    }
    // The master volumes, kept as set.
    void SetSfxVolume(float value) override { sfxVolume = value; }
    void SetMusicVolume(float value) override { musicVolume = value; }
    float GetSfxVolume() override { return sfxVolume; }
    float GetMusicVolume() override { return musicVolume; }

    std::vector<std::string> played;
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
};

// Opens no track: callers see the failure a missing file gives.
class RecordingMusic : public MusicInterface {
public:
    OggInterface* OpenStream(const char* name) override {
        opened.emplace_back(name);
        return nullptr;
    }
    void SetPaused(bool on) override { pauses.push_back(on); }
    void SetVolume(float value) override { volume = value; }
    float GetVolume() override { return volume; }

    std::vector<std::string> opened;
    std::vector<bool> pauses;
    float volume = 1.0f;
};

}  // namespace test
