#pragma once

// What a shop's view reads besides the scene: the UFO's star and laser
// pictures, the rotate and order cursors, the district ambience streams and
// the UFO popup's texts.

#include <string>
#include <vector>

// The ambience tones differ per district so a test can tell them apart.
inline constexpr const char* kMkdataAmbienceDistricts[] = {"Business", "Residential", "Harbour",
                                                           "Industrial"};

bool Mkdata_WriteShopViewData(const std::string& dir);
// "group entry name text" lines of texts 8704 to 8707, the hidden eggs' 1280
// to 1289, the clean-up box's 6144 and 6145 and the henchman's 5888 to 5893,
// 5914 and 5915.
std::vector<std::string> Mkdata_ShopViewTexts();
