#pragma once

// The sample data of the chopper game: the helicopter (rigid, with an idle
// animation beside it in its file), its missile and its wreck, the saucer and its broken
// model, the explosion, glow and shockwave effects, the heads-up pictures,
// the sounds, the music and the texts 6656-6658. Broken models are pieces
// on named frames of their own; a piece named after its model is a core
// the game leaves whole.

#include <cstdint>
#include <string>
#include <vector>

// The idle animation in the helicopter's file.
inline constexpr float kMkdataHeliIdleSeconds = 1.0f;
// The helicopter stands on its centre, nose along +z: this far to each
// side, below and ahead, and its rotor's half span.
inline constexpr float kMkdataHeliHalfWidth = 0.8f;
inline constexpr float kMkdataHeliHalfHeight = 0.6f;
inline constexpr float kMkdataHeliNose = 1.4f;
inline constexpr float kMkdataRotorHalfSpan = 3.0f;
// The missile, nose along +z, centred on its origin.
inline constexpr float kMkdataMissileHalfLength = 0.8f;
inline constexpr float kMkdataMissileHalfWidth = 0.15f;
// The saucer is modelled with its axis along z (a disc in the x-y plane);
// its file turns it a quarter about x so that it lies flat as loaded.
inline constexpr float kMkdataSaucerRadius = 1.5f;
inline constexpr float kMkdataSaucerHalfThickness = 0.3f;
// The saucers' hull, the shop's visitor's too, as 0xRRGGBBAA.
inline constexpr uint32_t kMkdataSaucerRgba = 0x20E0E0FFu;
// The shockwave's material scrolls through its texture animation in this
// many seconds.
inline constexpr float kMkdataShockwaveSeconds = 1.0f;

// The named pieces of the wreck and of the broken saucer, the core last.
inline constexpr const char* kMkdataHeliWreckPieces[] = {"helidead_cabin", "helidead_tail",
                                                         "helidead_rotor", "obj_mini_helidead"};
inline constexpr const char* kMkdataUfoPieces[] = {"ufodead_rim0", "ufodead_rim1", "ufodead_rim2",
                                                   "ufodead_dome", "obj_mini_helidead"};

// The HUD pictures as 0xRRGGBBAA: radar, enemy dot, radar sweep, explosion,
// how-to.
inline constexpr uint32_t kMkdataChopperRgba[5] = {0x103818FFu, 0xFF2020FFu, 0x60FF60FFu,
                                                   0xFFA040FFu, 0x102030FFu};

// The shop's visitor, the saucer file's first clump (the shop takes the
// first); the chopper game's saucers are "ufo", at the city's scale.
inline constexpr char kMkdataShopSaucerClump[] = "ufo_visitor";

// "MiniGames/Models/obj_mini_ufo.rws": the shop's visitor, the chopper
// game's saucer "ufo" and "ufodead"; written with the scenes.
bool Mkdata_WriteUfoModels(const std::string& dir);
// Everything else the game reads.
bool Mkdata_WriteChopperData(const std::string& dir);
// "group entry name text" lines.
std::vector<std::string> Mkdata_ChopperTexts();
