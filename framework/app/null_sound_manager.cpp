/*
 * Answers each sound call without a device: loading and playing give null, and the setters ignore
 * what they are given.
 */
#include "framework/app/null_sound_manager.h"

// Reports success whatever the time step, so silence does not look like a failed update.
bool NullSoundManager::Update(float) { return true; }
void NullSoundManager::SetPaused(bool) {}
SoundInstance* NullSoundManager::LoadSound(const char*, bool) { return nullptr; }
StreamedSound* NullSoundManager::OpenStream(const char*, bool, bool) { return nullptr; }
SoundInstance* NullSoundManager::PlayOnce(const char*) { return nullptr; }
SoundInstance* NullSoundManager::PlayWith(const char*, const float*, float, float) {
    return nullptr;
}
StreamedSound* NullSoundManager::PlayStream(const char*, bool, bool) { return nullptr; }
void NullSoundManager::SetSfxVolume(float) {}
void NullSoundManager::SetMusicVolume(float) {}
// Both volumes read 0 even after a setter was called, so a value set here cannot be read back.
float NullSoundManager::GetSfxVolume() { return 0.0f; }
float NullSoundManager::GetMusicVolume() { return 0.0f; }
void NullSoundManager::SetListener(const RwXformMatrix*) {}
void NullSoundManager::SetListenerVelocity(const RwVec3*) {}
void NullSoundManager::SetDopplerFactor(float) {}
void NullSoundManager::SetDistanceFactor(float) {}
void NullSoundManager::SetRolloffFactor(float) {}
