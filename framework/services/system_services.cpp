/*
 * Wraps Win32 calls for waiting, local time and folders, and converts floats through their bits;
 * nothing is kept between calls.
 */
#include "framework/services/system_services.h"

#include "platform/win32/directory.h"
#include "platform/win32/local_time.h"
#include "platform/win32/timer.h"

#include <cstring>

// Negative waits become 0; cast directly, -1 would be 4294967295.
void WaitMilliseconds(int ms) { win32::Sleep(ms > 0 ? static_cast<uint32_t>(ms) : 0); }

int QuickFloatToInt(float x) {
    // The sum lies from 32768 up to 65536, where one mantissa step is 1/256. For 5.75 the mantissa
    // is 1472, and 1472 >> 8 is 5; 5.999 rounds to 1536 steps and gives 6.
    const float sum = x + 32768.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<int>((bits & 0x7FFFFF) >> 8);
}

LocalDateTime& GetLocalDateTime(LocalDateTime& out) {
    win32::SYSTEMTIME now{};
    win32::GetLocalTime(&now);
    out = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
    return out;
}

std::u16string GetDateTimeText() {
    win32::SYSTEMTIME now{};
    win32::GetLocalTime(&now);
    char16_t date[256] = {};
    char16_t time[256] = {};
    win32::GetDateFormatW(win32::LOCALE_USER_DEFAULT, 0, &now, nullptr, date, 256);
    win32::GetTimeFormatW(win32::LOCALE_USER_DEFAULT, win32::TIME_NOSECONDS, &now, nullptr, time,
                          256);
    return std::u16string(date) + u" " + std::u16string(time);
}

bool CreateFolder(const char* path) { return win32::CreateDirectoryA(path, nullptr) != FALSE; }
