/*
 * Stateless string helpers that normalise, match and build scene names.
 */
#include "game/shop/shop_names.h"

#include <cctype>
#include <cstdio>

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // A plain char may be negative, which tolower does not accept, hence the cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool IsFloorSurfaceName(std::string_view lowerName) {
    return StartsWith(lowerName, "mat_floor") || StartsWith(lowerName, "floor");
}

std::string StaffSpotName(std::string_view name) {
    std::string spot = "zinnet";
    const size_t first = spot.size();
    spot += name;
    // An empty name has no letter to raise and gives just "zinnet".
    if (spot.size() > first)
        spot[first] = static_cast<char>(std::toupper(static_cast<unsigned char>(spot[first])));
    return spot;
}

std::string Numbered(const char* format, int n) {
    char name[32];
    // Longer results are cut to 31 characters.
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string Numbered(const char* format, int n, int k) {
    char name[48];
    std::snprintf(name, sizeof name, format, n, k);
    return name;
}
