#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_test.h"
#include "platform/dsound/voice.h"
#include "platform/win32/event.h"

namespace dsound {
namespace {

constexpr DWORD kFlags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                         DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;

// A device mixed by hand, its primary running.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const DirectSoundTestSetup setup{false, true};
        DirectSound_SetTestSetup(&setup);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
        DSBUFFERDESC primaryDescription{
            DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr,
            DS3DALG_DEFAULT};
        ASSERT_EQ(device->CreateSoundBuffer(&primaryDescription, &primary, nullptr), DS_OK);
        primary->Play(0, 0, DSBPLAY_LOOPING);
    }
    void TearDown() override {
        primary->Release();
        device->Release();
        DirectSound_SetTestSetup(nullptr);
    }

    // A buffer of constant samples.
    IDirectSoundBuffer* Constant(uint16_t channels, uint16_t bits, DWORD rate, DWORD frames,
                                 int16_t value, DWORD flags = kFlags) {
        WAVEFORMATEX format{WAVE_FORMAT_PCM,
                            channels,
                            rate,
                            rate * channels * bits / 8u,
                            static_cast<WORD>(channels * bits / 8),
                            bits,
                            0};
        DSBUFFERDESC description{DSBUFFERDESC_SIZE, flags,          frames * format.nBlockAlign, 0,
                                 &format,           DS3DALG_DEFAULT};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (!buffer) return nullptr;
        void* region = nullptr;
        DWORD bytes = 0;
        EXPECT_EQ(buffer->Lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER),
                  DS_OK);
        auto* at = static_cast<uint8_t*>(region);
        for (DWORD i = 0; i < bytes; i += bits / 8) {
            if (bits == 8) {
                at[i] = static_cast<uint8_t>((value >> 8) + 128);
            } else {
                at[i] = static_cast<uint8_t>(value & 0xFF);
                at[i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
            }
        }
        buffer->Unlock(region, bytes, nullptr, 0);
        return buffer;
    }

    std::vector<int16_t> Mix(DWORD frames) {
        std::vector<int16_t> out(2 * frames);
        DirectSound_Mix(device, out.data(), frames);
        return out;
    }

    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
};

TEST_F(MixerTest, VolumeAndPanScaleEachSideAsTheDeviceDoes) {
    struct Case {
        LONG volume;
        LONG pan;
        int16_t left;
        int16_t right;
    };
    // 10^(attenuation / 2000) of 16000; pan attenuates the far side only.
    const Case cases[] = {
        {0, 0, 16000, 16000},      {-2000, 0, 1600, 1600}, {-10000, 0, 0, 0},
        {0, 10000, 0, 16000},      {0, -10000, 16000, 0},  {0, 2000, 1600, 16000},
        {-2000, -2000, 1600, 160},
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 64, 16000);
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        const std::vector<int16_t> out = Mix(8);
        EXPECT_NEAR(out[8], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[9], c.right, 1) << c.volume << " " << c.pan;
        buffer->Release();
    }
}

TEST_F(MixerTest, FormatsAreConvertedResampledAndSummed) {
    // 8-bit stereo at 11025 Hz: each source frame lasts two mixed frames.
    IDirectSoundBuffer* low = Constant(2, 8, 11025, 32, 8192);
    IDirectSoundBuffer* high = Constant(1, 16, 44100, 32, 1000);
    low->Play(0, 0, 0);
    high->Play(0, 0, 0);
    const std::vector<int16_t> out = Mix(4);
    EXPECT_EQ(out[0], 8192 + 1000);
    EXPECT_EQ(out[1], 8192 + 1000);
    DWORD lowCursor = 0;
    DWORD highCursor = 0;
    low->GetCurrentPosition(&lowCursor, nullptr);
    high->GetCurrentPosition(&highCursor, nullptr);
    EXPECT_EQ(lowCursor, 2u * 2);   // 2 frames of 2 bytes
    EXPECT_EQ(highCursor, 8u * 2);  // 8 frames of 2 bytes

    // A frequency change is a different step; a non-looping buffer stops at
    // its end with its cursor back at the start.
    EXPECT_EQ(high->SetFrequency(22050), DS_OK);
    Mix(100);
    DWORD status = 0;
    high->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    high->GetCurrentPosition(&highCursor, nullptr);
    EXPECT_EQ(highCursor, 0u);
    DWORD frequency = 0;
    high->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 22050u);
    low->Release();
    high->Release();
}

TEST_F(MixerTest, NotificationsFireAsTheCursorPassesTheirOffsets) {
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 100, 0);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)),
              DS_OK);
    HANDLE half = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE end = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const DSBPOSITIONNOTIFY positions[] = {{99, half}, {199, end}, {DSBPN_OFFSETSTOP, stop}};
    ASSERT_EQ(notify->SetNotificationPositions(3, positions), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(notify->SetNotificationPositions(0, nullptr), DSERR_INVALIDCALL);

    Mix(49);  // cursor at byte 98: byte 99 not yet passed
    EXPECT_EQ(win32::WaitForSingleObject(half, 0), win32::WAIT_TIMEOUT);
    Mix(1);
    EXPECT_EQ(win32::WaitForSingleObject(half, 0), win32::WAIT_OBJECT_0);
    Mix(60);  // wraps past the end
    EXPECT_EQ(win32::WaitForSingleObject(end, 0), win32::WAIT_OBJECT_0);
    EXPECT_EQ(win32::WaitForSingleObject(half, 0), win32::WAIT_TIMEOUT);
    // Paused by the primary: nothing moves.
    primary->Stop();
    Mix(500);
    DWORD cursor = 0;
    buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 20u);
    buffer->Stop();
    EXPECT_EQ(win32::WaitForSingleObject(stop, 0), win32::WAIT_OBJECT_0);
    notify->Release();
    buffer->Release();
    for (HANDLE event : {half, end, stop}) win32::CloseHandle(event);
}

TEST_F(MixerTest, DuplicatesShareTheDataButNotTheCursorVolumeOrPan) {
    IDirectSoundBuffer* original = Constant(1, 16, 22050, 64, 4000);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(device->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    copy->SetPan(DSBPAN_RIGHT);
    original->Play(0, 0, 0);
    copy->Play(0, 0, 0);
    Mix(10);
    copy->Stop();
    const std::vector<int16_t> out = Mix(1);
    EXPECT_EQ(out[0], 4000);
    EXPECT_EQ(out[1], 4000);
    original->Release();  // the copy keeps the data
    copy->Play(0, 0, 0);
    const std::vector<int16_t> alone = Mix(1);
    EXPECT_EQ(alone[0], 0);
    EXPECT_EQ(alone[1], 4000);
    copy->Release();
}

TEST_F(MixerTest, ALostBufferIsSilentAndRestoresAfterItsRefusals) {
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 64, 4000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    DirectSound_LoseBuffer(buffer, 2);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(Mix(1)[0], 0);
    void* region = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Mix(1)[0], 4000);
    buffer->Release();
}

TEST_F(MixerTest, LocksWrapIntoASecondRegionAndBadRequestsFail) {
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 50, 0);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(secondBytes, 20u);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(buffer->Lock(100, 4, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 101, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    buffer->Release();

    // A 3D buffer is mono and has no pan control; bad formats are refused.
    WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    DSBUFFERDESC description{DSBUFFERDESC_SIZE, DSBCAPS_CTRL3D, 400, 0, &stereo, DS3DALG_HRTF_FULL};
    IDirectSoundBuffer* refused = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &refused, nullptr), DSERR_INVALIDPARAM);
    WAVEFORMATEX odd{WAVE_FORMAT_PCM, 3, 22050, 132300, 6, 16, 0};
    description = {DSBUFFERDESC_SIZE, 0, 400, 0, &odd, DS3DALG_DEFAULT};
    EXPECT_EQ(device->CreateSoundBuffer(&description, &refused, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(MixerTest, ThreeDSoundsFadeWithDistanceAndPanByDirection) {
    constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE;
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 64, 16000, k3D);
    IDirectSound3DBuffer* place = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&place)),
              DS_OK);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(
        primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)),
        DS_OK);
    place->SetMinDistance(1.0f, DS3D_IMMEDIATE);
    place->SetMaxDistance(10.0f, DS3D_IMMEDIATE);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    struct Case {
        D3DVECTOR position;
        int16_t left;
        int16_t right;
    };
    // Front +z, top +y: +x is right. Gain min / (min + (d - min)).
    const Case cases[] = {
        {{0, 0, 1}, 16000, 16000}, {{0, 0, 4}, 4000, 4000}, {{2, 0, 0}, 0, 8000},
        {{-2, 0, 0}, 8000, 0},     {{0, 0, 11}, 0, 0},
    };
    for (const Case& c : cases) {
        place->SetPosition(c.position.x, c.position.y, c.position.z, DS3D_DEFERRED);
        listener->CommitDeferredSettings();
        const std::vector<int16_t> out = Mix(1);
        EXPECT_NEAR(out[0], c.left, 1) << c.position.x << " " << c.position.z;
        EXPECT_NEAR(out[1], c.right, 1) << c.position.x << " " << c.position.z;
    }
    // Deferred settings wait for the commit.
    place->SetPosition(0, 0, 1, DS3D_DEFERRED);
    EXPECT_EQ(Mix(1)[0], 0);
    listener->CommitDeferredSettings();
    EXPECT_EQ(Mix(1)[0], 16000);
    listener->Release();
    place->Release();
    buffer->Release();
}

TEST(DirectSoundTest, TheSeamRefusesTheDeviceAndVoicesAdvanceWhenSilent) {
    const DirectSoundTestSetup refuse{true, false};
    DirectSound_SetTestSetup(&refuse);
    IDirectSound8* device = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    DirectSound_SetTestSetup(nullptr);

    EXPECT_FLOAT_EQ(Voice_GainFromAttenuation(-10000), 0.0f);
    EXPECT_FLOAT_EQ(Voice_GainFromAttenuation(0), 1.0f);
    EXPECT_NEAR(Voice_GainFromAttenuation(-600), 0.501187f, 1e-5f);
    // Silent and mixed voices move the same way, to the same end.
    const uint8_t data[20] = {};
    const VoiceSource source{data, 10, 16, 1, false};
    const uint64_t step = (uint64_t{3} << kPositionShift) / 2;
    uint64_t silent = 0;
    uint64_t mixed = 0;
    float mix[64] = {};
    EXPECT_EQ(Voice_Advance(source, &silent, step, 32),
              Voice_Mix(source, &mixed, step, {1, 1}, mix, 32));
    EXPECT_EQ(silent, mixed);
}

}  // namespace
}  // namespace dsound
