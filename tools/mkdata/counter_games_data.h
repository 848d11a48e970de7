#pragma once

// The sample data of the two mini-games played at the counter, the food
// frenzy and the fist fight: the test shop's locators "robZn" (the girl
// behind the counter) and "fff0".."fff3" (the customers' spots before it),
// the fight's animations on the girls and customers, the pictures (each one
// solid colour), the emotion icons, sounds, music tracks and the texts
// 5120-5126 and 6400-6405.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/shop_scene.h"

// The fight's moves; each lasts a second, the hide and the knock-out two.
inline constexpr float kMkdataFightMoveSeconds = 1.0f;
inline constexpr float kMkdataFightLongSeconds = 2.0f;
// The console and its selector, as 0xRRGGBBAA.
inline constexpr uint32_t kMkdataFrenzyConsoleRgba = 0x2040A0FFu;
inline constexpr uint32_t kMkdataFrenzySelectorRgba = 0xF0C020FFu;

std::vector<mkdata::ShopLocator> Mkdata_CounterGameLocators();
// The fight's moves and the frenzy's "idle" and "stunned", for girls and
// customers alike.
std::vector<mkdata::MannequinAnim> Mkdata_FightAnims();

bool Mkdata_WriteCounterGameData(const std::string& dir);
// "group entry name text" lines.
std::vector<std::string> Mkdata_CounterGameTexts();
