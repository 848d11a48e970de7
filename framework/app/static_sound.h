#pragma once

// A short sound loaded whole into one buffer, optionally placed in 3D;
// duplicates share its sound data.

#include "framework/app/sound_instance.h"

class WaveFile;

class StaticSound : public SoundInstance {
public:
    // Reads folder + name + ".wav" and appends the sound to the manager's
    // list; null when the file or the buffer fails.
    static StaticSound* Load(SoundManager* manager, const std::string& name, bool is3D);

    SoundInstance* Duplicate() override;

protected:
    bool Reload() override;

private:
    StaticSound(SoundManager* manager, const std::string& name);

    // Reads the open shared reader's samples into the whole buffer.
    bool ReadSamples(WaveFile& wave, uint32_t bytes);
};
