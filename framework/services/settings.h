#pragma once

// The settings file "skorrel.ini", one folder above the data directory.
// Main thread only.

#include <climits>
#include <string>

// Formed at the first use after the data directory is known, kept until the
// data file system closes (which also forgets the values already named).
const char* GetSettingsPath();
void ForgetSettingsPath();

// A missing or empty key answers the default. A value that is not a whole
// number, or lies outside lowest..highest, answers the default too and is
// named on stderr (the file, the key and the value), once per value and run.
int ReadSettingInt(const char* section, const char* key, int defaultValue, int lowest = INT_MIN,
                   int highest = INT_MAX);
// The same for a finite decimal number.
float ReadSettingFloat(const char* section, const char* key, float defaultValue);
std::string ReadSettingString(const char* section, const char* key, const char* defaultValue);

// Names on stderr, as above, a value its reader cannot use for a reason of
// its own (`why`, e.g. "is not 16 or 32") and the value used instead.
void ReportUnusableSetting(const char* section, const char* key, const std::string& value,
                           const char* why, const std::string& used);

bool WriteSettingInt(const char* section, const char* key, int value);
bool WriteSettingFloat(const char* section, const char* key, float value);
bool WriteSettingString(const char* section, const char* key, const char* value);
