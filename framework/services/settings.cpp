/*
 * Reads and writes single keys of the settings file through the Win32 profile calls. The number
 * readers take the trimmed text from ReadValue, convert it with ParseAll, and answer the default
 * when the result cannot be used, naming the value through ReportUnusableSetting. The path, the
 * read buffer and the set of named values are shared by all these functions without a lock.
 */
#include "framework/services/settings.h"

#include "framework/services/data_file_system.h"
#include "platform/win32/profile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>

namespace {

constexpr int kValueBytes = 256;

std::string gSettingsPath;
// ReadValue answers a view into this buffer, so the view holds only until the next read.
char gBuffer[kValueBytes];
// What was named on stderr, so a value read again is not named twice.
std::set<std::string> gNamedValues;

// The value as the file has it, without the blanks around it; empty when the
// key is missing.
std::string_view ReadValue(const char* section, const char* key) {
    win32::GetPrivateProfileStringA(section, key, "", gBuffer, kValueBytes, GetSettingsPath());
    std::string_view text(gBuffer);
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // For " 12 " the first and last non-blanks are at 1 and 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// from_chars takes no plus sign; "+-1" stays refused.
std::string_view WithoutPlus(std::string_view text) {
    // "+5" becomes "5"; a lone "+" stays as it is and is refused later.
    return text.size() > 1 && text[0] == '+' && text[1] != '-' ? text.substr(1) : text;
}

enum class Parsed { Number, NotNumber, OutOfRange };

// The whole text as one number of the type, or why not.
template <class Number>
Parsed ParseAll(std::string_view text, Number* out) {
    text = WithoutPlus(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // Tested before the error, so trailing text decides first: "12abc" stops at the "a" and is
    // NotNumber, while twenty nines are read to the end and are OutOfRange for a long long.
    if (end != text.data() + text.size()) return Parsed::NotNumber;
    if (error == std::errc::result_out_of_range) return Parsed::OutOfRange;
    return error == std::errc() ? Parsed::Number : Parsed::NotNumber;
}

}  // namespace

const char* GetSettingsPath() {
    // Not kept before the data directory is known: it would name another file.
    if (gSettingsPath.empty()) {
        const std::string dataDirectory = GetDataDirectory();
        // A directory "D:/GameData/" gives "D:/GameData/../skorrel.ini". Until the directory is
        // known the answer is an empty path.
        if (!dataDirectory.empty()) gSettingsPath = dataDirectory + "../skorrel.ini";
    }
    return gSettingsPath.c_str();
}

void ForgetSettingsPath() {
    gSettingsPath.clear();
    gNamedValues.clear();
}

void ReportUnusableSetting(const char* section, const char* key, const std::string& value,
                           const char* why, const std::string& used) {
    // The line breaks keep section "ab" with key "c" apart from section "a" with key "bc". A
    // changed value makes a new entry and is named again.
    if (!gNamedValues.insert(std::string(section) + '\n' + key + '\n' + value).second) return;
    std::fprintf(stderr, "Settings file \"%s\": [%s] %s=%s %s; %s is used instead.\n",
                 GetSettingsPath(), section, key, value.c_str(), why, used.c_str());
}

int ReadSettingInt(const char* section, const char* key, int defaultValue, int lowest,
                   int highest) {
    const std::string_view text = ReadValue(section, key);
    if (text.empty()) return defaultValue;
    // Wider than int, so 3000000000 still parses and is then refused by the range test, with the
    // limits in the message.
    long long value = 0;
    const Parsed parsed = ParseAll(text, &value);
    if (parsed == Parsed::Number && value >= lowest && value <= highest)
        return static_cast<int>(value);
    const std::string outside =
        "lies outside " + std::to_string(lowest) + " to " + std::to_string(highest);
    ReportUnusableSetting(section, key, std::string(text),
                          parsed == Parsed::NotNumber ? "is not a whole number" : outside.c_str(),
                          std::to_string(defaultValue));
    return defaultValue;
}

float ReadSettingFloat(const char* section, const char* key, float defaultValue) {
    const std::string_view text = ReadValue(section, key);
    if (text.empty()) return defaultValue;
    double value = 0.0;
    Parsed parsed = ParseAll(text, &value);
    // from_chars accepts "nan" and "inf". The first is turned into NotNumber here; the second
    // fails the limit below and is reported as out of range.
    if (parsed == Parsed::Number && std::isnan(value)) parsed = Parsed::NotNumber;
    if (parsed == Parsed::Number && std::fabs(value) <= std::numeric_limits<float>::max())
        return static_cast<float>(value);
    // The largest float takes 39 digits, a point, six decimals and perhaps a sign under "%f": 47
    // characters, so 64 bytes hold any finite default.
    char used[64];
    std::snprintf(used, sizeof used, "%f", static_cast<double>(defaultValue));
    ReportUnusableSetting(section, key, std::string(text),
                          parsed == Parsed::NotNumber ? "is not a number" : "is out of range",
                          used);
    return defaultValue;
}

std::string ReadSettingString(const char* section, const char* key, const char* defaultValue) {
    win32::GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", gBuffer,
                                    kValueBytes, GetSettingsPath());
    // Copied into the answer, so it outlives the next read. Blanks are not trimmed here, unlike in
    // the number readers.
    return gBuffer;
}

bool WriteSettingInt(const char* section, const char* key, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteSettingString(section, key, text);
}

bool WriteSettingFloat(const char* section, const char* key, float value) {
    char text[64];
    // Six decimals are kept, so 0.0000001 is stored as 0.000000 and reads back as 0.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return WriteSettingString(section, key, text);
}

// A null value is stored as an empty one, for which the number readers answer their default.
bool WriteSettingString(const char* section, const char* key, const char* value) {
    return win32::WritePrivateProfileStringA(section, key, value ? value : "", GetSettingsPath()) !=
           FALSE;
}
