#pragma once
// Name tests the shop makes of its scene files' materials and frames.

#include <string>
#include <string_view>

std::string LowerCase(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
// Floor surfaces: a lower-cased name beginning "mat_floor" or "floor".
bool IsFloorSurfaceName(std::string_view lowerName);
// Where staff stand at a facility: "zinnet" and its name with the first
// letter raised ("grill" gives "zinnetGrill").
std::string StaffSpotName(std::string_view name);
// A frame name numbered by a printf format ("queue%02d", "entrance%d_%d").
std::string Numbered(const char* format, int n);
std::string Numbered(const char* format, int n, int k);
