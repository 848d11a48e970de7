#pragma once

// One open music track: an Ogg Vorbis file decoded into a 16-second ring of
// 8 two-second segments, refilled by a thread of its own as the play cursor
// passes each segment's end.

#include "framework/app/sound_interfaces.h"
#include "framework/services/critical_section.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/handle.h"

#include <atomic>
#include <memory>
#include <string>

struct OggVorbis_File;
class MusicManager;

class Ogg : public OggInterface {
public:
    static constexpr uint32_t kSegments = 8;

    struct FinishedRecord {
        Ogg* track;
        FinishedCallback function;
        void* user;
    };

    explicit Ogg(MusicManager* manager);
    ~Ogg() override;

    const char* GetName() override;
    bool Play(bool loop) override;
    bool Pause() override;
    bool Stop() override;
    bool Close() override;
    bool Rewind() override;
    bool IsLooping() override;
    int GetState() override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetFinishedCallback(FinishedCallback callback, void* user) override;

    // Opens the file, creates the buffer through the sound manager's
    // device, decodes the first 16 seconds and starts the refill thread.
    bool Open(const std::string& name, const std::string& path);

    // For the manager's pause: stops or restarts the buffer, keeping the state.
    void PauseBuffer(bool paused);
    // For workers run by the caller: the refill thread's step, when its
    // notification is set.
    void RunRefillPass();

    uint32_t SegmentSize() const { return segmentSize_; }

private:
    static win32::DWORD RefillThread(void* track);
    void RunRefills();
    void OnNotification();
    bool CreateBuffer();
    void ReleaseBuffer();
    // Decodes one segment at the next write offset.
    void RefillSegment();
    // Decodes into the region; false on a decoding error.
    bool Decode(uint8_t* region, uint32_t bytes, uint32_t* written);
    void DecodeAhead();

    MusicManager* manager_;
    // Closes, pauses, rewinds and refills take turns.
    CriticalSection trackLock_;
    std::atomic<int32_t> state_{0};
    std::string name_;
    std::unique_ptr<OggVorbis_File> decoder_;
    bool decoderOpen_ = false;
    dsound::IDirectSoundBuffer* buffer_ = nullptr;
    win32::HANDLE refillThread_ = nullptr;
    win32::DWORD refillThreadId_ = 0;
    win32::HANDLE event_ = nullptr;
    uint32_t bufferSize_ = 0;
    uint32_t segmentSize_ = 0;
    uint32_t nextWrite_ = 0;
    dsound::WAVEFORMATEX format_{};
    FinishedRecord finished_{this, nullptr, nullptr};
    float volume_ = 1.0f;
    int32_t attenuation_ = 0;
    uint32_t bytesPlayed_ = 0;
    uint32_t lastPlayPosition_ = 0;
    uint32_t totalSize_ = 0;
    std::atomic<bool> loop_{false};
    bool dataEnded_ = false;
    bool silence_ = false;
};
