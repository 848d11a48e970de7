#pragma once

// The sample data of the robbery: the robber (the shop characters' figure
// with his run, draw, aim and falls of known lengths), the plate (a flat
// one-bone box with its break, and the three shards), the cash bag, the
// pictures (each one solid colour), sounds, the track and the stings, the
// test shop's route and the girl's stand, the girls' throw, the customers'
// hands up and the texts 7425-7439.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/shop_scene.h"

inline constexpr float kMkdataRobberPullGunSeconds = 1.0f;
inline constexpr float kMkdataRobberIdleGunSeconds = 1.5f;
inline constexpr float kMkdataRobberDeath01Seconds = 1.2f;
inline constexpr float kMkdataRobberDeath02Seconds = 1.0f;
inline constexpr float kMkdataRobberSlipSeconds = 1.5f;
inline constexpr float kMkdataPlateBreakSeconds = 0.5f;
// The plate: a flat box this wide and thick, centred on its origin.
inline constexpr float kMkdataPlateHalfWidth = 3.0f;
inline constexpr float kMkdataPlateHalfThickness = 0.25f;
// The shards lie this far from the plate's centre, along x, -x and z.
inline constexpr float kMkdataShardOffset = 1.5f;
inline constexpr float kMkdataThrowSeconds = 0.6f;
inline constexpr float kMkdataHandsUpSeconds = 1.0f;

// The robbery's pictures, as 0xRRGGBBAA: how-to, reticle, target, headshot,
// plate, blood.
inline constexpr uint32_t kMkdataRobberyRgba[6] = {0x402020FFu, 0xFF4040FFu, 0xFF0000FFu,
                                                   0xFFC000FFu, 0xE0E0F0FFu, 0xA00000FFu};

// "robEn0..1" inside the doors, "robWp3" before the counter, "robEx0..1"
// outside the doors and "robZn", where the girl stands and throws, in
// front of the counter facing the doors ("robWp0..2" are every shop's).
std::vector<mkdata::ShopLocator> Mkdata_RobberyLocators();
// "throwplate".
std::vector<mkdata::MannequinAnim> Mkdata_RobberyGirlAnims();
// "handsup".
std::vector<mkdata::MannequinAnim> Mkdata_RobberyCustomerAnims();

bool Mkdata_WriteRobberyData(const std::string& dir);
// "group entry name text" lines.
std::vector<std::string> Mkdata_RobberyTexts();
