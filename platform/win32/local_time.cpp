/*
 * Reads the local clock and writes a date or time as UTF-16 text in the user's locale. Both format
 * calls go through FormatW, which takes the caller's time or asks GetLocalTime, lets strftime
 * write the text and hands it to CopyAsUtf16 for the conversion and the size rules. A fixed time,
 * once set, replaces the clock in GetLocalTime, and so also in format calls that pass no time.
 */
#include "platform/win32/local_time.h"

#include "platform/win32/error.h"

#include <locale.h>
#include <sys/time.h>
#include <time.h>

#include <optional>

namespace win32 {

namespace {

std::optional<SYSTEMTIME> gFixedTime;

tm ToTm(const SYSTEMTIME& time) {
    tm parts{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    parts.tm_year = time.wYear - 1900;
    parts.tm_mon = time.wMonth - 1;
    parts.tm_mday = time.wDay;
    parts.tm_hour = time.wHour;
    parts.tm_min = time.wMinute;
    parts.tm_sec = time.wSecond;
    parts.tm_wday = time.wDayOfWeek;
    // A negative value says that daylight saving is not known.
    parts.tm_isdst = -1;
    return parts;
}

// strftime in the user's time locale (from the environment, as the desktop
// sets it), without touching the process-wide locale.
size_t FormatUserTime(const char* format, const tm& parts, char* out, size_t size) {
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // The environment may name a locale that is not installed; "C" then stands in.
    if (!user) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    // On 0 the contents of out are unspecified, so the caller must go by the length alone.
    const size_t length = user ? strftime_l(out, size, format, &parts, user) : 0;
    if (user) freelocale(user);
    return length;
}

// UTF-8 to UTF-16 into buffer; the same answers as the Get*FormatW calls.
int CopyAsUtf16(const char* text, size_t length, char16_t* buffer, int size) {
    char16_t converted[128];
    int count = 0;
    // A pass that starts at 125 can still add a surrogate pair, giving 127 and leaving the last
    // element for the terminator.
    for (size_t i = 0; i < length && count < 126;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = lead;
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits: E2 82 AC
        // has two more bytes, keeps 0x2 from the lead and becomes 0x20AC.
        size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra) code = lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra && i + k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            code -= 0x10000;
            converted[count++] = static_cast<char16_t>(0xD800 + (code >> 10));
            converted[count++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            converted[count++] = static_cast<char16_t>(code);
        }
    }
    converted[count++] = u'\0';
    // The count includes the terminator, so "12:34" answers 6.
    if (size == 0) return count;
    if (!buffer || size < count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < count; ++i) buffer[i] = converted[i];
    return count;
}

int FormatW(const char* format, const SYSTEMTIME* time, const char16_t* customFormat,
            char16_t* buffer, int size) {
    if (customFormat || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME now{};
    if (!time) {
        GetLocalTime(&now);
        time = &now;
    }
    char text[128];
    const size_t length = FormatUserTime(format, ToTm(*time), text, sizeof text);
    return CopyAsUtf16(text, length, buffer, size);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    if (gFixedTime) {
        *time = *gFixedTime;
        return;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    *time = {
        static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
        static_cast<uint16_t>(parts.tm_wday),        static_cast<uint16_t>(parts.tm_mday),
        static_cast<uint16_t>(parts.tm_hour),        static_cast<uint16_t>(parts.tm_min),
        static_cast<uint16_t>(parts.tm_sec),         static_cast<uint16_t>(now.tv_usec / 1000)};
}

int GetDateFormatW(LCID, DWORD, const SYSTEMTIME* time, const char16_t* format, char16_t* buffer,
                   int size) {
    return FormatW("%x", time, format, buffer, size);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, const char16_t* format,
                   char16_t* buffer, int size) {
    return FormatW(flags & TIME_NOSECONDS ? "%H:%M" : "%H:%M:%S", time, format, buffer, size);
}

void SetLocalTimeForTest(const SYSTEMTIME* time) {
    // The value is copied, so the caller's structure need not outlive the call.
    if (time) {
        gFixedTime = *time;
    } else {
        gFixedTime.reset();
    }
}

}  // namespace win32
