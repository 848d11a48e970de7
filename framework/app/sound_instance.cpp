/*
 * Carries out the calls common to static and streamed sounds on a DirectSound buffer, doing
 * nothing where the buffer or its 3D part is missing. Volume is the sound's own value combined
 * with a master volume. 3D settings are deferred and take effect when the manager commits them,
 * which Play does before starting the buffer. Deleting is left to the manager, which looks at the
 * reference count.
 */
#include "framework/app/sound_instance.h"

#include "engine/core/float_convert.h"
#include "engine/core/vector.h"
#include "framework/app/sound_manager.h"
#include "framework/app/sound_volume.h"

#include <cmath>

void SoundInstance_Release(SoundInstance*& sound) {
    if (!sound) return;
    sound->Stop();
    // Given back after the stop: once the count is zero the manager may delete the sound, so it is
    // not touched again.
    --sound->referenceCount;
    sound = nullptr;
}

int32_t SoundName_Hash(const std::string& name) {
    int32_t sum = 0;
    // Order does not count: "ab" and "ba" both give 195, so equal hashes still need the names
    // compared.
    for (const char c : name) sum += static_cast<signed char>(c);
    return sum;
}

SoundInstance::SoundInstance(SoundManager* manager, const std::string& name)
    : name_(name), nameHash_(SoundName_Hash(name)), manager_(manager) {}

SoundInstance::~SoundInstance() {
    if (buffer3D_) buffer3D_->Release();
    if (buffer_) buffer_->Release();
}

float SoundInstance::MasterVolume() { return manager_->GetSfxVolume(); }

void SoundInstance::StartBuffer(bool looping) {
    if (buffer_) buffer_->Play(0, 0, looping ? dsound::DSBPLAY_LOOPING : 0);
}

void SoundInstance::Play() {
    manager_->CommitListener();
    StartBuffer(loop_);
    // The resume after a pause reads playLooped_ to start the buffer the same way again.
    playLooped_ = false;
}

void SoundInstance::PlayLooped() {
    manager_->CommitListener();
    StartBuffer(true);
    playLooped_ = true;
}

void SoundInstance::Stop() {
    // Cleared so that a sound stopped during a pause does not return with the resume.
    pausedPlaying_ = false;
    if (IsPlaying()) buffer_->Stop();
}

bool SoundInstance::IsPlaying() {
    dsound::DWORD status = 0;
    return buffer_ && dsound::SUCCEEDED(buffer_->GetStatus(&status)) &&
           (status & dsound::DSBSTATUS_PLAYING);
}

void SoundInstance::SetVolume(float volume) {
    volume_ = volume;
    // Kept because the manager writes it to the buffer again later, on resume and in its update
    // pass.
    attenuation_ = SoundVolume_Attenuation(MasterVolume(), volume);
    SoundVolume_Apply(buffer_, attenuation_, manager_->IsPaused());
}

float SoundInstance::GetVolume() { return volume_; }

const char* SoundInstance::GetName() { return name_.c_str(); }

// The scene's x runs the other way round from the device's.
void SoundInstance::SetPosition(const RwVec3* position) {
    if (buffer3D_ && position)
        buffer3D_->SetPosition(-position->x, position->y, position->z, dsound::DS3D_DEFERRED);
}

void SoundInstance::SetVelocity(const RwVec3* velocity) {
    if (buffer3D_ && velocity)
        buffer3D_->SetVelocity(-velocity->x, velocity->y, velocity->z, dsound::DS3D_DEFERRED);
}

void SoundInstance::SetMinDistance(float distance) {
    if (buffer3D_) buffer3D_->SetMinDistance(distance, dsound::DS3D_DEFERRED);
}

void SoundInstance::SetMaxDistance(float distance) {
    if (buffer3D_) buffer3D_->SetMaxDistance(distance, dsound::DS3D_DEFERRED);
}

// Maps -1..1 onto DirectSound's -10000..10000: 0 gives 0 and 0.5 gives 5000.
void SoundInstance::SetPan(float pan) {
    if (buffer_)
        buffer_->SetPan(
            RwFloat_ToInt<int32_t>(std::trunc((pan + 1.0f) * 0.5f * 20000.0f - 10000.0f)));
}

int32_t SoundInstance::GetFrequency() {
    dsound::DWORD frequency = 0;
    if (!buffer_ || dsound::FAILED(buffer_->GetFrequency(&frequency))) return 0;
    return static_cast<int32_t>(frequency);
}

void SoundInstance::SetFrequency(int32_t frequency) {
    // A negative value would turn into a huge unsigned one, so it is ignored.
    if (buffer_ && frequency >= 0) buffer_->SetFrequency(static_cast<dsound::DWORD>(frequency));
}

void SoundInstance::SetWrapCallback(WrapCallback callback) { wrapCallback_ = callback; }
