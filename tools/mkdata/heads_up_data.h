#pragma once
// What the heads-up display reads: its panel (opaque, with a clear window
// where the portrait shows through), the counter and kitchen icons, the
// three morale faces of the context menus and a portrait per girl, each in
// a solid colour of its own (0xRRGGBB) that tests look for.

#include <cstdint>
#include <string>

#include "tools/mkdata/palette.h"

inline constexpr uint32_t kMkdataHudPanelColour = mkdata::palette::kHudPanel;
inline constexpr uint32_t kMkdataHudCounterColour = mkdata::palette::kHudCounter;
inline constexpr uint32_t kMkdataHudKitchenColour = mkdata::palette::kHudKitchen;
inline constexpr uint32_t kMkdataAngryFaceColour = mkdata::palette::kAngryFace;
inline constexpr uint32_t kMkdataNeutralFaceColour = mkdata::palette::kNeutralFace;
inline constexpr uint32_t kMkdataHappyFaceColour = mkdata::palette::kHappyFace;
// The portrait's size and where it lies in the panel (the clear window).
inline constexpr int32_t kMkdataHudPortraitWidth = 64;
inline constexpr int32_t kMkdataHudPortraitHeight = 96;
inline constexpr int32_t kMkdataHudWindowX = 106;
inline constexpr int32_t kMkdataHudWindowY = 8;

// The girl's "headsup" name in the girls table ("hud_girl00").
std::string Mkdata_HeadsUpName(int girlId);
uint32_t Mkdata_HeadsUpPortraitColour(int girlId);
// False when a file cannot be written.
bool Mkdata_WriteHeadsUpDisplay(const std::string& dir);
