// audio_mix: 32 voices of 16-bit sound at three rates, resampled, with
// volume and pan, mixed by the sound device, against summing the same
// samples already converted and scaled.
// audio_mix_3d: the same voices as moving 3D sounds around a moving
// listener (distance, direction and Doppler shift), against the same sum.
// music_refill: a music track decoding its 16-second ring (a rewind),
// against ov_read alone over the same 16 seconds of the same file.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/pair.h"
#include "engine/core/vector.h"
#include "framework/app/music_manager.h"
#include "framework/app/sound_manager.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_test.h"
#include "tests/support/sound_data.h"

namespace bench {
namespace {

constexpr int kVoices = 32;
constexpr uint32_t kMixFrames = 1024;

// A device mixed by hand, with the sound manager the music tracks need.
class ManualSound {
public:
    ManualSound() {
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        manager_ = new SoundManager();
        opened_ = manager_->Open(nullptr);
        manager_->SetPaused(false);
        gSoundInterface = manager_;
    }
    ~ManualSound() {
        gSoundInterface = nullptr;
        delete manager_;
        dsound::DirectSound_SetTestSetup(nullptr);
    }
    bool Opened() const { return opened_; }
    dsound::IDirectSound8* Device() const { return manager_->GetDirectSound(); }

private:
    SoundManager* manager_;
    bool opened_;
};

constexpr int64_t kPlainVoices = 0;
constexpr int64_t kMovingVoices = 1;

// A 3D voice on a ring round the listener, moving across and toward it.
void PlaceVoice(dsound::IDirectSoundBuffer* buffer, int index) {
    dsound::IDirectSound3DBuffer* place = nullptr;
    if (dsound::FAILED(buffer->QueryInterface(dsound::IID_IDirectSound3DBuffer,
                                              reinterpret_cast<void**>(&place))))
        return;
    const float angle = 0.2f * static_cast<float>(index);
    const float x = std::cos(angle), z = std::sin(angle);
    place->SetPosition(20.0f * x, 0.0f, 20.0f * z, dsound::DS3D_IMMEDIATE);
    place->SetVelocity(-5.0f * z - 3.0f * x, 0.0f, 5.0f * x - 3.0f * z, dsound::DS3D_IMMEDIATE);
    place->SetMinDistance(5.0f, dsound::DS3D_IMMEDIATE);
    place->Release();
}

// One second of a tone, looping, at the voice's own rate, volume and pan
// (or place, for a moving voice).
dsound::IDirectSoundBuffer* MakeVoice(dsound::IDirectSound8* device, int index, int64_t kind) {
    const uint32_t rates[] = {11025, 22050, 44100};
    const uint32_t rate = rates[index % 3];
    const std::vector<int16_t> pcm = Mkdata_TonePcm({rate, 1, 16, 1.0f, 200.0f + 20.0f * index});
    dsound::WAVEFORMATEX format{dsound::WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    const dsound::DWORD flags = kind == kMovingVoices
                                    ? dsound::DSBCAPS_CTRLVOLUME | dsound::DSBCAPS_CTRL3D
                                    : dsound::DSBCAPS_CTRLVOLUME | dsound::DSBCAPS_CTRLPAN;
    dsound::DSBUFFERDESC description{
        dsound::DSBUFFERDESC_SIZE, flags, static_cast<dsound::DWORD>(pcm.size() * 2), 0, &format,
        dsound::DS3DALG_DEFAULT};
    dsound::IDirectSoundBuffer* buffer = nullptr;
    if (dsound::FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
    void* region = nullptr;
    dsound::DWORD bytes = 0;
    buffer->Lock(0, 0, &region, &bytes, nullptr, nullptr, dsound::DSBLOCK_ENTIREBUFFER);
    auto* out = static_cast<uint8_t*>(region);
    for (size_t i = 0; i < pcm.size(); ++i) {
        out[2 * i] = static_cast<uint8_t>(pcm[i] & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>((pcm[i] >> 8) & 0xFF);
    }
    buffer->Unlock(region, bytes, nullptr, 0);
    buffer->SetVolume(-300 * (index % 5));
    if (kind == kMovingVoices)
        PlaceVoice(buffer, index);
    else
        buffer->SetPan(-5000 + 300 * index);
    buffer->Play(0, 0, dsound::DSBPLAY_LOOPING);
    return buffer;
}

void AudioMix(benchmark::State& state, int64_t kind) {
    ManualSound sound;
    if (!sound.Opened()) return state.SkipWithError("the sound device did not open");
    if (kind == kMovingVoices) {
        const RwVec3 velocity{1.0f, 0.0f, 2.0f};
        gSoundInterface->SetListenerVelocity(&velocity);
        gSoundInterface->SetDopplerFactor(1.0f);
        gSoundInterface->Update(0.0f);  // commits the listener
    }
    std::vector<dsound::IDirectSoundBuffer*> voices;
    for (int i = 0; i < kVoices; ++i) voices.push_back(MakeVoice(sound.Device(), i, kind));
    if (std::count(voices.begin(), voices.end(), nullptr) > 0)
        return state.SkipWithError("a voice was not made");
    // The baseline's voices: already at the mix rate, in float, stereo, scaled.
    std::vector<std::vector<float>> converted(kVoices, std::vector<float>(2 * 22050));
    for (int i = 0; i < kVoices; ++i)
        for (size_t f = 0; f < 22050; ++f)
            converted[i][2 * f] = converted[i][2 * f + 1] =
                static_cast<float>(std::sin(0.01 * static_cast<double>(f + i))) * 8000.0f;
    const uint32_t blocks = Smoke() ? 1 : 215;  // about 10 seconds of sound
    std::vector<int16_t> out(2 * kMixFrames);
    std::vector<float> sum(2 * kMixFrames);
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (uint32_t b = 0; b < blocks; ++b)
                dsound::DirectSound_Mix(sound.Device(), out.data(), kMixFrames);
        }));
        benchmark::DoNotOptimize(out.data());
        clock.Baseline([&] {
            size_t at = 0;
            for (uint32_t b = 0; b < blocks; ++b) {
                if (at + sum.size() > converted[0].size()) at = 0;
                std::fill(sum.begin(), sum.end(), 0.0f);
                for (const std::vector<float>& voice : converted) {
                    const float* samples = voice.data() + at;
                    for (size_t s = 0; s < sum.size(); ++s) sum[s] += samples[s];
                }
                for (size_t s = 0; s < sum.size(); ++s)
                    out[s] = static_cast<int16_t>(std::clamp(std::lrint(sum[s]), -32768L, 32767L));
                at += sum.size();
            }
        });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    for (dsound::IDirectSoundBuffer* voice : voices) voice->Release();
    ReportRates(state, clock, blocks * double(kMixFrames) / 22050.0, "s/s");
}

// ov_read of the first seconds of the file, as the track decodes them.
void DecodeAlone(OggVorbis_File* decoder, std::vector<char>* pcm) {
    ov_time_seek(decoder, 0.0);
    size_t at = 0;
    while (at < pcm->size()) {
        int section = 0;
        const long count =
            ov_read(decoder, pcm->data() + at,
                    static_cast<int>(std::min<size_t>(4096, pcm->size() - at)), 0, 2, 1, &section);
        if (count <= 0) break;
        at += static_cast<size_t>(count);
    }
}

void MusicRefill(benchmark::State& state, int64_t) {
    ManualSound sound;
    if (!sound.Opened()) return state.SkipWithError("the sound device did not open");
    const float seconds = Smoke() ? 2.0f : 16.0f;
    const std::string path =
        (std::filesystem::temp_directory_path() / "velloran-bench.ogg").string();
    std::ofstream(path, std::ios::binary) << test::OggTone(seconds, 2, 262.0f);
    MusicManager* music = CreateMusicManager();
    Ogg* track = music ? new Ogg(music) : nullptr;
    OggVorbis_File decoder;
    const bool ready = track && track->Open("bench", path) && ov_fopen(path.c_str(), &decoder) == 0;
    if (!ready) {
        delete track;
        delete music;
        return state.SkipWithError("the track did not open");
    }
    std::vector<char> pcm(static_cast<size_t>(16 * 22050 * 4));
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] { track->Rewind(); }));
        clock.Baseline([&] { DecodeAlone(&decoder, &pcm); });
        benchmark::DoNotOptimize(pcm.data());
    }
    ov_clear(&decoder);
    delete track;
    delete music;
    std::filesystem::remove(path);
    ReportRates(state, clock, 16.0, "s/s");
}

}  // namespace

void RegisterSoundBenchmarks() {
    Register("audio_mix", AudioMix, kPlainVoices);
    Register("audio_mix_3d", AudioMix, kMovingVoices);
    Register("music_refill", MusicRefill, 0);
}

}  // namespace bench
