#pragma once

// A long sound streamed from its WAV file through a ring of 8 segments of
// 3/8 second each, refilled one segment at a time as the play cursor passes
// the end of a segment.

#include "framework/app/sound_instance.h"
#include "framework/app/wave_file.h"
#include "platform/win32/handle.h"

#include <memory>

class StreamedSound : public SoundInstance {
public:
    static constexpr uint32_t kSegments = 8;

    // Opens folder + name + ".wav", fills the ring (repeating a short file
    // when loop is set), registers the stream and appends it to the
    // manager's list; null when the file or the buffer fails, or the file
    // holds no samples.
    static StreamedSound* Open(SoundManager* manager, const std::string& name, bool loop,
                               bool effect);
    ~StreamedSound() override;

    // Streams are not duplicated.
    SoundInstance* Duplicate() override;

    // On a notification, under the manager's lock: writes the next segment
    // unless the play cursor is inside it.
    void Refill();

    uint32_t BufferSize() const { return bufferSize_; }
    uint32_t SegmentSize() const { return segmentSize_; }

protected:
    bool Reload() override;
    float MasterVolume() override;

private:
    StreamedSound(SoundManager* manager, const std::string& name, bool effect);

    // Fills the whole ring from the start of the data.
    bool FillWhole(bool repeat);
    // Reads the data into the region from the read offset on; at the end,
    // either starts over or writes silence; when refilling, a wrap calls
    // the wrap callback and the silence sets the end flag.
    void Stream(uint8_t* region, uint32_t bytes, bool repeat, bool refilling);
    void WriteSilence(uint8_t* region, uint32_t bytes) const;

    uint32_t bufferSize_ = 0;
    uint32_t segmentSize_ = 0;
    uint32_t nextWrite_ = 0;
    uint32_t lastPlayPosition_ = 0;
    uint32_t bytesPlayed_ = 0;
    bool ended_ = false;
    std::unique_ptr<WaveFile> wave_;
    dsound::WAVEFORMATEX format_{};
    uint32_t dataSize_ = 0;
    uint32_t readOffset_ = 0;
    win32::HANDLE event_ = nullptr;
    bool effect_;
    bool registered_ = false;
};
