#pragma once

// Small services of the whole program: the wait, the quick float to int, the
// local date and time, and folder creation.

#include <cstdint>
#include <string>

void WaitMilliseconds(int ms);

// For 0 <= x < 32768: x rounded to the nearest 1/256, then truncated.
int QuickFloatToInt(float x);

struct LocalDateTime {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
};

LocalDateTime& GetLocalDateTime(LocalDateTime& out);
// The user's short date, one blank, and the time without seconds.
std::u16string GetDateTimeText();

// One folder; false when it cannot be made (also when it exists).
bool CreateFolder(const char* path);
