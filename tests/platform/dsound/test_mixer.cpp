/*
 * Tests the sound device by pulling mixed frames from it by hand and comparing samples, cursors
 * and events with worked-out numbers. The fixture keeps a running primary buffer and offers
 * Constant, which makes a buffer of one repeated value, and Mix, which advances the playing
 * buffers and returns the stereo result. Time passes only in Mix, so cursor positions are exact.
 * DopplerTest adds a 3D buffer and a listener and reads the shift from how far the cursor went.
 * The last test needs no fixture and calls the voice functions directly.
 */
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
        // The setup must be in place before DirectSoundCreate8, which it governs; the first field
        // refuses the device, as the last test shows, and is off here.
        const DirectSoundTestSetup setup{false, true};
        DirectSound_SetTestSetup(&setup);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
        DSBUFFERDESC primaryDescription{
            DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr,
            DS3DALG_DEFAULT};
        ASSERT_EQ(device->CreateSoundBuffer(&primaryDescription, &primary, nullptr), DS_OK);
        // Mixing depends on the primary: while it is stopped, the playing buffers stand still.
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
        // Steps a sample at a time, not a frame, so both channels of a stereo buffer get the
        // value.
        for (DWORD i = 0; i < bytes; i += bits / 8) {
            if (bits == 8) {
                // 8-bit PCM is unsigned around 128 and keeps only the high byte: 8192 becomes 32 +
                // 128 = 160. Only values divisible by 256 can therefore come back exactly from the
                // mix.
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
        // Two samples a frame, left then right, so frame n is at 2n and 2n + 1.
        std::vector<int16_t> out(2 * frames);
        DirectSound_Mix(device, out.data(), frames);
        return out;
    }

    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
};

// Attenuations are hundredths of a decibel, so -2000 is 20 dB or a factor of 0.1. Volume and pan
// multiply: with both at -2000, which pans to the left, the left side is 1600 and the right 160.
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

// The mix runs at 22050 Hz, so four mixed frames take 2 source frames at 11025 Hz and 8 at 44100
// Hz. The two constants add to 9192, on both sides because the mono buffer feeds each.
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
    // At 22050 Hz the step is one frame; 24 of the 32 are left, so 100 mixed frames run well past
    // the end.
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

// 100 frames of 2 bytes put the end at byte 200, so offset 199 is the last byte and 99 the last of
// the first half.
TEST_F(MixerTest, NotificationsFireAsTheCursorPassesTheirOffsets) {
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 100, 0);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)),
              DS_OK);
    // Auto-reset events: a successful wait uses up the signal, so the later timeout on half shows
    // that it did not fire twice.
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
    // From frame 50, 60 more pass the end at 100 and stop at frame 10, byte 20: offset 199 is
    // passed, 99 is not reached again.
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
    // Panned after the duplication, so a shared pan would also silence the original's left side,
    // which is checked below with the copy stopped.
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
    // The second argument is how many Restore calls are to fail before one works.
    DirectSound_LoseBuffer(buffer, 2);
    DWORD status = 0;
    buffer->GetStatus(&status);
    // Compared whole, not masked: the playing bit is gone too, so the buffer has to be played
    // again after Restore.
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
    // The buffer is 100 bytes, so 40 from offset 80 split into 20 up to the end and 20 from the
    // start.
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(secondBytes, 20u);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    // A caller without a second pointer gets only the part up to the end, so it has to go by the
    // returned size and not by the 40 it asked for.
    ASSERT_EQ(buffer->Lock(80, 40, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(firstBytes, 20u);
    // Offsets run from 0 to 99 and lengths up to 100, so 100 and 101 are the first to fail. Volume
    // has 0 as its maximum, as DirectSound only attenuates.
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
    // Three channels, with the block size and byte rate right for them, so the channel count is
    // what is refused.
    WAVEFORMATEX odd{WAVE_FORMAT_PCM, 3, 22050, 132300, 6, 16, 0};
    description = {DSBUFFERDESC_SIZE, 0, 400, 0, &odd, DS3DALG_DEFAULT};
    EXPECT_EQ(device->CreateSoundBuffer(&description, &refused, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(MixerTest, ThreeDSoundsFadeWithDistanceAndPanByDirection) {
    // DSBCAPS_MUTE3DATMAXDISTANCE silences the sound beyond the maximum distance, where it would
    // otherwise hold its last level.
    constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE;
    IDirectSoundBuffer* buffer = Constant(1, 16, 22050, 64, 16000, k3D);
    IDirectSound3DBuffer* place = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&place)),
              DS_OK);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(
        primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)),
        DS_OK);
    // With a minimum of 1 the gain is 1 / d: 4 away gives 4000 of 16000, 2 away 8000. At 11 the
    // maximum of 10 is passed and the flag mutes the buffer.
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
        // The commit is made on the listener and applies the deferred settings of the buffer too.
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

// A 3D buffer ahead of a listener at the origin, its cursor read after a mix
// of 9000 frames: the shift is the cursor's distance over 9000.
class DopplerTest : public MixerTest {
protected:
    // Frames mixed for one measurement. The largest shift tested is 3, so at most about 27000
    // source frames are played, within the buffer's 30000; a longer run would wrap the cursor and
    // read low.
    static constexpr DWORD kMixed = 9000;
    static constexpr float kSound = 343.3f;  // metres a second, distance factor 1

    // The base SetUp has to come first, as it makes the device and the primary used here. The
    // buffer runs at the mix rate, 22050 Hz, so without a shift one mixed frame plays one source
    // frame.
    void SetUp() override {
        MixerTest::SetUp();
        buffer = Constant(1, 16, 22050, 30000, 1000,
                          DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(
            buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&place)),
            DS_OK);
        ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener,
                                          reinterpret_cast<void**>(&listener)),
                  DS_OK);
        place->SetPosition(0.0f, 0.0f, 10.0f, DS3D_IMMEDIATE);
    }
    void TearDown() override {
        listener->Release();
        place->Release();
        buffer->Release();
        MixerTest::TearDown();
    }
    // Source frames played while kMixed frames were mixed.
    DWORD Played() {
        // Rewinds first, so the cursor alone gives the distance played and each call is
        // independent of the one before.
        buffer->SetCurrentPosition(0);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        Mix(kMixed);
        DWORD cursor = 0;
        buffer->GetCurrentPosition(&cursor, nullptr);
        buffer->Stop();
        return cursor / 2;
    }

    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* place = nullptr;
    IDirectSound3DListener* listener = nullptr;
};

// With c for the speed of sound, shift = (c + listener speed towards the source) / (c - source
// speed towards the listener). At c / 10 an approaching source gives 1 / 0.9, or 10000 frames for
// 9000, and an approaching listener 1.1, or 9900. The Doppler and distance factors scale the
// speeds first, so half that speed at factor 2 gives 1 / 0.9 again. With both past the speed of
// sound and closing, each counts as half: 1.5 / 0.5 = 3.
TEST_F(DopplerTest, MotionAlongTheLineShiftsTheFrequencyByTheDopplerFormula) {
    struct Case {
        const char* name;
        D3DVECTOR source;  // velocity of the buffer, which sits at z = 10
        D3DVECTOR hearer;  // velocity of the listener, at the origin
        float doppler;
        float distance;  // metres a unit
        DWORD mode;
        double shift;
    };
    const float tenth = kSound / 10.0f;
    const Case cases[] = {
        {"still", {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.0},
        {"source approaching", {0, 0, -tenth}, {0, 0, 0}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.0 / 0.9},
        {"source receding", {0, 0, tenth}, {0, 0, 0}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.0 / 1.1},
        {"listener approaching", {0, 0, 0}, {0, 0, tenth}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.1},
        {"listener receding", {0, 0, 0}, {0, 0, -tenth}, 1.0f, 1.0f, DS3DMODE_NORMAL, 0.9},
        {"both, one way", {0, 0, tenth}, {0, 0, tenth}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.1 / 1.1},
        {"across the line", {tenth, 0, 0}, {0, tenth, 0}, 1.0f, 1.0f, DS3DMODE_NORMAL, 1.0},
        {"factor 0", {0, 0, -tenth}, {0, 0, tenth}, 0.0f, 1.0f, DS3DMODE_NORMAL, 1.0},
        {"factor 2", {0, 0, -tenth / 2}, {0, 0, 0}, 2.0f, 1.0f, DS3DMODE_NORMAL, 1.0 / 0.9},
        {"ten metres a unit",
         {0, 0, -tenth / 10},
         {0, 0, 0},
         1.0f,
         10.0f,
         DS3DMODE_NORMAL,
         1.0 / 0.9},
        {"head relative",
         {0, 0, -tenth},
         {0, 0, tenth},
         1.0f,
         1.0f,
         DS3DMODE_HEADRELATIVE,
         1.0 / 0.9},
        {"disabled", {0, 0, -tenth}, {0, 0, tenth}, 1.0f, 1.0f, DS3DMODE_DISABLE, 1.0},
        // At or past the speed of sound each speed counts as half of it.
        {"source at sound speed", {0, 0, -kSound}, {0, 0, 0}, 1.0f, 1.0f, DS3DMODE_NORMAL, 2.0},
        {"source past it, away",
         {0, 0, 3 * kSound},
         {0, 0, 0},
         1.0f,
         1.0f,
         DS3DMODE_NORMAL,
         1.0 / 1.5},
        {"listener past it, away",
         {0, 0, 0},
         {0, 0, -3 * kSound},
         1.0f,
         1.0f,
         DS3DMODE_NORMAL,
         0.5},
        {"both past it, closing",
         {0, 0, -5 * kSound},
         {0, 0, 5 * kSound},
         10.0f,
         1.0f,
         DS3DMODE_NORMAL,
         3.0},
    };
    for (const Case& c : cases) {
        // All five settings are written for each case, so none carries over from the one before;
        // immediate mode applies them without a commit.
        place->SetVelocity(c.source.x, c.source.y, c.source.z, DS3D_IMMEDIATE);
        place->SetMode(c.mode, DS3D_IMMEDIATE);
        listener->SetVelocity(c.hearer.x, c.hearer.y, c.hearer.z, DS3D_IMMEDIATE);
        listener->SetDopplerFactor(c.doppler, DS3D_IMMEDIATE);
        listener->SetDistanceFactor(c.distance, DS3D_IMMEDIATE);
        EXPECT_NEAR(Played(), kMixed * c.shift, 2.0) << c.name;
    }
    // The buffer's own frequency reads back unshifted.
    DWORD frequency = 0;
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 22050u);
}

TEST_F(DopplerTest, DeferredVelocitiesAndFactorsWaitForTheCommit) {
    const float tenth = kSound / 10.0f;
    place->SetVelocity(0, 0, -tenth, DS3D_DEFERRED);
    listener->SetDopplerFactor(2.0f, DS3D_DEFERRED);
    EXPECT_EQ(Played(), kMixed);
    listener->CommitDeferredSettings();
    // Both settings apply at once: a tenth of the speed of sound doubled by the factor is 0.2, so
    // 9000 / 0.8 = 11250.
    EXPECT_NEAR(Played(), kMixed / 0.8, 2.0);
    listener->SetDopplerFactor(0.0f, DS3D_DEFERRED);
    EXPECT_NEAR(Played(), kMixed / 0.8, 2.0);
    listener->CommitDeferredSettings();
    EXPECT_EQ(Played(), kMixed);
    // Out of range, refused: the factor stays.
    EXPECT_EQ(listener->SetDopplerFactor(10.5f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(Played(), kMixed);
}

TEST_F(DopplerTest, AnApproachingToneSoundsHigherAndARecedingOneLower) {
    // A 441 Hz square wave, 50 source frames a period; its sign changes are
    // counted in the mix.
    void* region = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    auto* at = static_cast<uint8_t*>(region);
    for (DWORD i = 0; i < bytes / 2; ++i) {
        // 25 frames up and 25 down make the period of 50, and 22050 / 50 = 441. The buffer holds
        // 600 whole periods, so looping would add no false sign change.
        const int16_t value = (i / 25) % 2 ? -8000 : 8000;
        at[2 * i] = static_cast<uint8_t>(value & 0xFF);
        at[2 * i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    buffer->Unlock(region, bytes, nullptr, 0);
    place->SetMinDistance(100.0f, DS3D_IMMEDIATE);  // full loudness
    // Plays one second from the start at the given velocity along z, negative meaning towards the
    // listener, and counts sign changes in the left samples of the mix.
    const auto changes = [&](float velocity) {
        place->SetVelocity(0, 0, velocity, DS3D_IMMEDIATE);
        buffer->SetCurrentPosition(0);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        const std::vector<int16_t> out = Mix(22050);
        buffer->Stop();
        int count = 0;
        for (size_t i = 2; i < out.size(); i += 2) count += (out[i] < 0) != (out[i - 2] < 0);
        return count;
    };
    const int still = changes(0.0f);
    EXPECT_NEAR(still, 882, 2);  // two a period, a second of 441 Hz
    // A fifth of the speed of sound gives 1 / (1 - 0.2) and 1 / (1 + 0.2), so about 1102 and 735
    // changes.
    EXPECT_NEAR(changes(-kSound / 5), 882 / 0.8, 3);
    EXPECT_NEAR(changes(kSound / 5), 882 / 1.2, 3);
}

TEST(DirectSoundTest, TheSeamRefusesTheDeviceAndVoicesAdvanceWhenSilent) {
    const DirectSoundTestSetup refuse{true, false};
    DirectSound_SetTestSetup(&refuse);
    // Starts as a non-null dummy, so the null check shows that the failed call cleared it.
    IDirectSound8* device = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    DirectSound_SetTestSetup(nullptr);

    // -10000 must be exact silence, though the formula alone would give 0.00001. -600 is 6 dB
    // down, 10^-0.3 = 0.501187.
    EXPECT_FLOAT_EQ(Voice_GainFromAttenuation(-10000), 0.0f);
    EXPECT_FLOAT_EQ(Voice_GainFromAttenuation(0), 1.0f);
    EXPECT_NEAR(Voice_GainFromAttenuation(-600), 0.501187f, 1e-5f);
    // Silent and mixed voices move the same way, to the same end.
    const uint8_t data[20] = {};
    const VoiceSource source{data, 10, 16, 1, false};
    // A step of 1.5 source frames in fixed point. The 10 frames of the source run out within the
    // 32 asked for, so the end is covered as well as the movement.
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
