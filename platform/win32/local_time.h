#pragma once

// The local time, and the user's short date and time as UTF-16 text.

#include "platform/win32/types.h"

namespace win32 {

struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

using LCID = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr DWORD TIME_NOSECONDS = 0x2;

void GetLocalTime(SYSTEMTIME* time);

// The date in the user's short form (the locale's "%x"); time null takes the
// local time. Only the default format (null) is offered. Answers the
// characters written with the terminator, or, with size 0, the count needed;
// 0 when the buffer is too small.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* format,
                   char16_t* buffer, int size);
// The time as hours and minutes ("%H:%M") with TIME_NOSECONDS, else with the
// seconds; the same answers as GetDateFormatW.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* format,
                   char16_t* buffer, int size);

// Test seam: GetLocalTime answers this time; null restores the clock.
void SetLocalTimeForTest(const SYSTEMTIME* time);

}  // namespace win32
