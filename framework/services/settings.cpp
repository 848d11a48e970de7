#include "framework/services/settings.h"

#include "framework/services/data_file_system.h"
#include "platform/win32/profile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kValueBytes = 256;

std::string gSettingsPath;
char gBuffer[kValueBytes];

const char* ReadValue(const char* section, const char* key, const char* defaultValue) {
    win32::GetPrivateProfileStringA(section, key, defaultValue, gBuffer, kValueBytes,
                                    GetSettingsPath());
    return gBuffer;
}

}  // namespace

const char* GetSettingsPath() {
    // Not kept before the data directory is known: it would name another file.
    if (gSettingsPath.empty()) {
        const std::string dataDirectory = GetDataDirectory();
        if (!dataDirectory.empty()) gSettingsPath = dataDirectory + "../skorrel.ini";
    }
    return gSettingsPath.c_str();
}

void ForgetSettingsPath() { gSettingsPath.clear(); }

int ReadSettingInt(const char* section, const char* key, int defaultValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", defaultValue);
    return std::atoi(ReadValue(section, key, text));
}

float ReadSettingFloat(const char* section, const char* key, float defaultValue) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(defaultValue));
    return static_cast<float>(std::atof(ReadValue(section, key, text)));
}

std::string ReadSettingString(const char* section, const char* key, const char* defaultValue) {
    return ReadValue(section, key, defaultValue ? defaultValue : "");
}

bool WriteSettingInt(const char* section, const char* key, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteSettingString(section, key, text);
}

bool WriteSettingFloat(const char* section, const char* key, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return WriteSettingString(section, key, text);
}

bool WriteSettingString(const char* section, const char* key, const char* value) {
    return win32::WritePrivateProfileStringA(section, key, value ? value : "", GetSettingsPath()) !=
           FALSE;
}
