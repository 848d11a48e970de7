#pragma once

// The advertising page and the two reputation pages of the organiser: their
// animations (every label the pages bind, the focus buttons marked on their
// looks), the lock lamp, knob and shop icon pictures, and their texts.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

// The page of that id when it is one of the three, else null.
const PdaPageSpec* Mkdata_AdvertisingReputationPage(int pageId);
// The lamp, knob and shop icon; the pages' animations are written with the
// organiser's others.
bool Mkdata_WriteAdvertisingReputationPictures(const std::string& dir);
// The language table's lines: the accounts' tab labels (11520 with the shop
// number, 11521) and a comment's start (18432 with the shop number).
std::vector<std::string> Mkdata_AdvertisingReputationTexts();

// The pictures' sizes and colours, as the tests read them back.
inline constexpr int kMkdataShopIconSize = 32;
inline constexpr unsigned kMkdataShopIconRgb = 0x3070E0;
