#pragma once

// The context's fields, for framework/app's own files and its tests.

#include <cstdint>
#include <map>
#include <string>

struct TextTable {
    std::map<int32_t, std::u16string> byNumber;  // escapes already replaced
    std::map<std::string, std::u16string> byName;
};

struct AppContext {
    TextTable text;
};

// The context, made empty when none exists.
AppContext& GetAppContext();
