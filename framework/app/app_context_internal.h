#pragma once

// The context's fields, for framework/app's own files and its tests.

#include <cstdint>
#include <map>
#include <string>

#include "framework/app/text_key.h"

struct TextTable {
    std::map<TextKey, std::u16string> byNumber;  // escapes already replaced
    std::map<std::string, std::u16string> byName;
};

struct AppContext {
    TextTable text;
};

// The context, made empty when none exists.
AppContext& GetAppContext();
