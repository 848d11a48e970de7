#pragma once
// What the heads-up display reads: its panel (opaque, with a clear window
// where the portrait shows through), the counter and kitchen icons, the
// three morale faces of the context menus and a portrait per girl, each in
// a solid colour of its own (0xRRGGBB) that tests look for.

#include <cstdint>
#include <string>

inline constexpr uint32_t kMkdataHudPanelColour = 0x283C6E;
inline constexpr uint32_t kMkdataHudCounterColour = 0x3C78DC;
inline constexpr uint32_t kMkdataHudKitchenColour = 0xE6821E;
inline constexpr uint32_t kMkdataAngryFaceColour = 0xC81E78;
inline constexpr uint32_t kMkdataNeutralFaceColour = 0xDCC828;
inline constexpr uint32_t kMkdataHappyFaceColour = 0x5AC8E6;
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
