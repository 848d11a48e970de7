#pragma once

// The settings file "skorrel.ini", one folder above the data directory.
// Main thread only.

#include <string>

// Formed at the first use after the data directory is known, kept until the
// data file system closes.
const char* GetSettingsPath();
void ForgetSettingsPath();

int ReadSettingInt(const char* section, const char* key, int defaultValue);
float ReadSettingFloat(const char* section, const char* key, float defaultValue);
std::string ReadSettingString(const char* section, const char* key, const char* defaultValue);

bool WriteSettingInt(const char* section, const char* key, int value);
bool WriteSettingFloat(const char* section, const char* key, float value);
bool WriteSettingString(const char* section, const char* key, const char* value);
