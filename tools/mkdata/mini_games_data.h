#pragma once

// The sample data of the shop's mini-games: the rat, its weapons and the
// four trash piles (one-bone models with animations of known lengths), the
// pictures (each one solid colour; the how-to pictures carry the continue
// button's word), sounds, music tracks and the sting, the
// test shop's rat-game locators, the girls' rat-game animations and the
// texts 256-262, 4864-4872, 6912-6916, 7168-7177 and 9744; the dice game's
// die, the girls' dice set and the henchman's gesture.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/mannequin.h"
#include "tools/mkdata/shop_scene.h"

// The rat: a box this long (along its at axis), wide and high, standing on
// its origin, and its animations' lengths.
inline constexpr float kMkdataRatLength = 6.0f;
inline constexpr float kMkdataRatWidth = 2.0f;
inline constexpr float kMkdataRatHeight = 2.0f;
inline constexpr uint32_t kMkdataRatRgba = 0x705040FFu;
inline constexpr float kMkdataRatWalkSeconds = 1.0f;
inline constexpr float kMkdataRatDeathSeconds = 0.5f;
inline constexpr float kMkdataRatStunSeconds = 1.5f;
// The robin's wing beat.
inline constexpr float kMkdataRobinFlapSeconds = 0.4f;
// Each pile's rustle, and the colours of piles 1 to 4.
inline constexpr float kMkdataTrashPileSeconds = 1.0f;
inline constexpr uint32_t kMkdataTrashPileRgba[4] = {0x606030FFu, 0x706030FFu, 0x806030FFu,
                                                     0x906030FFu};
// The splat the rat count shows as a rat dies.
inline constexpr uint32_t kMkdataRatSplatRgba = 0xC01010FFu;
// The ladle hangs this far below the hand; the three fifths of it the game
// takes as its reach end a unit over the floor at the swing's lowest hand.
inline constexpr float kMkdataLadleLength = 20.0f;
// The ladle and the masher, and the masher's icon of its colour.
inline constexpr uint32_t kMkdataLadleRgba = 0xB0B0B8FFu;
inline constexpr uint32_t kMkdataMasherRgba = 0x806060FFu;
// How far in front of her the swing's ladle meets the floor: where the
// game puts her reticle.
inline constexpr float kMkdataRatSwingReach = mkdata::kMannequinSwingHand.z;
// The girls' swing and their stance while they guard. The swing plays
// once, blending in and out over half a second each: this long, it holds
// her whole pose from its half second to past its lowest hand.
inline constexpr float kMkdataRatHitSeconds = 1.2f;
inline constexpr float kMkdataRatIdleSeconds = 1.0f;

// The gamble's die: a cube of this side on its own centre, its faces and
// their pips (die_model.h). The girls' dice set and the henchman's gesture,
// of known lengths.
inline constexpr float kMkdataDieSide = 2.0f;
inline constexpr uint32_t kMkdataDieRgba = 0xF0F0E8FFu;
inline constexpr uint32_t kMkdataDiePipRgba = 0x202020FFu;
inline constexpr float kMkdataDiceHoldSeconds = 1.0f;
inline constexpr float kMkdataDiceShakeSeconds = 0.5f;
inline constexpr float kMkdataDiceThrowSeconds = 1.0f;
inline constexpr float kMkdataDicePickUpSeconds = 2.0f;
inline constexpr float kMkdataHenchmanGestureSeconds = 1.4f;

// The organiser picture and the shooting game's six sprites, in the game's
// texture order (picture, cannon, explosion, ship, ship shot, cannon shot,
// skull and crossbones), as 0xRRGGBBAA.
inline constexpr uint32_t kMkdataPdaVirusRgba[7] = {
    0x404850FFu, 0x20C020FFu, 0xFFA000FFu, 0x8040C0FFu, 0xF0F000FFu, 0x00E0F0FFu, 0xF0F0F0FFu};

// The locators "smacker" (where the girl stands) and "ratSiegeA".."D" (the
// piles; A and D, B and C lie across from each other) over free floor.
std::vector<mkdata::ShopLocator> Mkdata_RatSiegeLocators();
// "ratidle" and "rathit".
std::vector<mkdata::MannequinAnim> Mkdata_RatSiegeGirlAnims();
// "diceholdidle", "diceshake", "dicethrow", "dicethrowidle", "dicepickup".
std::vector<mkdata::MannequinAnim> Mkdata_DiceGirlAnims();
// The henchman's "gesture01".
std::vector<mkdata::MannequinAnim> Mkdata_DiceHenchmanAnims();

bool Mkdata_WriteMiniGameData(const std::string& dir);
// "group entry name text" lines.
std::vector<std::string> Mkdata_MiniGameTexts();
