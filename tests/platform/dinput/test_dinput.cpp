/*
 * Tests DirectInput devices by feeding SDL events to DirectInput_Deliver and reading back the
 * buffered records. The fixture sets a device up in steps: create, data format, cooperative level,
 * notification event, buffer size; it records input only once the test has acquired it. ReadAll
 * empties the buffer, so a second call sees only what came after the first. Focus comes from a
 * fake window, which a test can switch by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dinput/dinput.h"
#include "platform/win32/event.h"
#include "platform/win32/fake_window.h"
#include "tests/platform/dinput/sdl_events.h"

namespace {

using namespace dinput;
using namespace dinput_test;

// The codes name positions on the keyboard, so left and right Shift differ (42 and 54), and so do
// Return (0x1C) and keypad Enter (0x9C).
TEST(KeyCodeTest, ScancodesGiveTheKeysInTheSamePlace) {
    const struct {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_2, 3},
        {SDL_SCANCODE_3, 4},         {SDL_SCANCODE_4, 5},           {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_LSHIFT, 42},     {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LCTRL, 29},    {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_K, 37},
        {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_DOWN, 0xD0},     {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DirectInput_KeyCode(c.scancode), c.code) << c.scancode;
    // Values just outside the scancode range, -1 and SDL_NUM_SCANCODES, must give 0, the same
    // answer as an unknown key.
    EXPECT_EQ(DirectInput_KeyCode(-1), 0);
    EXPECT_EQ(DirectInput_KeyCode(SDL_NUM_SCANCODES), 0);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* object = nullptr;
        ASSERT_EQ(
            DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr),
            DI_OK);
        input = static_cast<IDirectInput8A*>(object);
        // Auto-reset and not signalled at first, so a successful wait means the device has
        // signalled since.
        notify = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override {
        if (device) device->Release();
        input->Release();
        win32::CloseHandle(notify);
    }
    // The asserts return from Make alone, not from the test. The size is a count of records, set
    // before Acquire because DirectInput refuses to change it on an acquired device.
    void Make(const GUID& kind, const DIDATAFORMAT& format, DWORD flags, DWORD size) {
        ASSERT_EQ(input->CreateDevice(kind, &device, nullptr), DI_OK);
        ASSERT_EQ(device->SetDataFormat(&format), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(&window, flags), DI_OK);
        ASSERT_EQ(device->SetEventNotification(notify), DI_OK);
        DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
        ASSERT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
    }
    void MakeKeyboard() {
        Make(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 256);
    }
    // Every record waiting, as (offset, data) pairs.
    std::vector<std::pair<DWORD, int32_t>> ReadAll(HRESULT* last = nullptr) {
        std::vector<std::pair<DWORD, int32_t>> records;
        for (;;) {
            DIDEVICEOBJECTDATA record{};
            // count goes in as the room for records and comes back as the number read; zero with a
            // success code means the buffer is empty.
            DWORD count = 1;
            const HRESULT result = device->GetDeviceData(sizeof record, &record, &count, 0);
            if (last) *last = result;
            if (FAILED(result) || count == 0) return records;
            records.emplace_back(record.dwOfs, static_cast<int32_t>(record.dwData));
        }
    }

    win32::FakeWindow window{800, 600};
    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* device = nullptr;
    win32::HANDLE notify = nullptr;
};

// Key records use the key code as offset, 57 for Space, with 0x80 for down and 0 for up. The
// repeat in the middle must leave no record.
TEST_F(DeviceTest, KeysBecomeRecordsWithoutRepeats) {
    MakeKeyboard();
    ASSERT_EQ(device->Acquire(), DI_OK);
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_SPACE, true));
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_SPACE, true, true));
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_SPACE, false));
    DirectInput_Deliver(MotionEvent(3, 4));  // not the keyboard's
    EXPECT_EQ(win32::WaitForSingleObject(notify, 0), win32::WAIT_OBJECT_0);
    const std::vector<std::pair<DWORD, int32_t>> expected = {{57, 0x80}, {57, 0}};
    EXPECT_EQ(ReadAll(), expected);
}

// A motion event gives a record for each axis that moved: (5, -2) gives two, (0, 7) only the y. A
// wheel notch counts 120, so -2 becomes -240, and a middle button release is recorded though no
// press came first.
TEST_F(DeviceTest, MouseMotionWheelAndButtons) {
    Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND, 48);
    ASSERT_EQ(device->Acquire(), DI_OK);
    DirectInput_Deliver(MotionEvent(5, -2));
    DirectInput_Deliver(MotionEvent(0, 7));
    DirectInput_Deliver(WheelEvent(1));
    DirectInput_Deliver(WheelEvent(-2));
    DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, true));
    DirectInput_Deliver(ButtonEvent(SDL_BUTTON_RIGHT, true));
    DirectInput_Deliver(ButtonEvent(SDL_BUTTON_MIDDLE, false));
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_A, true));  // not the mouse's
    const std::vector<std::pair<DWORD, int32_t>> expected = {
        {DIMOFS_X, 5},    {DIMOFS_Y, -2},         {DIMOFS_Y, 7},          {DIMOFS_Z, 120},
        {DIMOFS_Z, -240}, {DIMOFS_BUTTON0, 0x80}, {DIMOFS_BUTTON1, 0x80}, {DIMOFS_BUTTON2, 0}};
    EXPECT_EQ(ReadAll(), expected);
}

TEST_F(DeviceTest, BuffersKeepTheOldestRecordsUpToTheirSize) {
    MakeKeyboard();
    ASSERT_EQ(device->Acquire(), DI_OK);
    // 300 events, pressing on even i: the 256 kept end at i = 255, a release, and the 44 after it
    // are dropped.
    for (int i = 0; i < 300; ++i) DirectInput_Deliver(KeyEvent(SDL_SCANCODE_A, i % 2 == 0));
    const auto keys = ReadAll();
    ASSERT_EQ(keys.size(), 256u);
    EXPECT_EQ(keys.front().second, 0x80);
    EXPECT_EQ(keys.back().second, 0);  // the 256th, a release

    device->Release();
    device = nullptr;
    Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND, 48);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Each event gives one x record, since dy is 0; number 48 is the last to find room and takes
    // 49 to 60 as well, 702 in total.
    for (int i = 1; i <= 60; ++i) DirectInput_Deliver(MotionEvent(i, 0));
    const auto motion = ReadAll();
    ASSERT_EQ(motion.size(), 48u);
    // The motion past the size folds into the newest record: none is lost.
    EXPECT_EQ(motion.back().second, 48 + 49 + 50 + 51 + 52 + 53 + 54 + 55 + 56 + 57 + 58 + 59 + 60);
}

// A full mouse buffer folds each axis's motion into its newest record and
// makes room for a button so, whatever the motion before it.
TEST_F(DeviceTest, AFullMouseBufferKeepsTheButtonsAndAllTheMotion) {
    Make(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND, 48);
    ASSERT_EQ(device->Acquire(), DI_OK);
    DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, true));
    // 40 moves make 80 axis records for the 47 places after the press, so folding starts before
    // the loop ends and has to keep x at 40 * 2 = 80 and y at -40.
    for (int i = 0; i < 40; ++i) DirectInput_Deliver(MotionEvent(2, -1));
    DirectInput_Deliver(ButtonEvent(SDL_BUTTON_LEFT, false));
    DirectInput_Deliver(MotionEvent(3, 0));
    const auto records = ReadAll();
    ASSERT_EQ(records.size(), 48u);
    EXPECT_EQ(records.front(), std::make_pair(DIMOFS_BUTTON0, 0x80));
    const auto release =
        std::find(records.begin(), records.end(), std::make_pair(DIMOFS_BUTTON0, 0));
    ASSERT_NE(release, records.end());
    int32_t x = 0, y = 0;
    for (auto r = records.begin() + 1; r != release; ++r)
        (r->first == DIMOFS_X ? x : y) += r->second;
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, -40);
    // Full again after the release, the buffer drops the motion after it:
    // no motion record follows the release to take it.
    EXPECT_EQ(release + 1, records.end());
}

TEST_F(DeviceTest, OnlyAFocusedWindowAcquiresAndLosingItLosesTheInput) {
    MakeKeyboard();
    HRESULT last = DI_OK;
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_A, true));
    EXPECT_TRUE(ReadAll(&last).empty());
    EXPECT_EQ(last, DIERR_NOTACQUIRED);

    window.SetInputFocus(false);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    window.SetInputFocus(true);
    ASSERT_EQ(device->Acquire(), DI_OK);
    DirectInput_Deliver(KeyEvent(SDL_SCANCODE_A, true));
    window.SetInputFocus(false);
    EXPECT_TRUE(ReadAll(&last).empty());  // what was buffered went with the focus
    EXPECT_EQ(last, DIERR_INPUTLOST);
    // The loss is reported once as DIERR_INPUTLOST; after that the device is merely unacquired,
    // and stays so until the window has focus and Acquire is called again.
    ReadAll(&last);
    EXPECT_EQ(last, DIERR_NOTACQUIRED);
    EXPECT_TRUE(FAILED(device->Acquire()));
    window.SetInputFocus(true);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_OK);
}

}  // namespace
