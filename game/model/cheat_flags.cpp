/*
 * Holds the shared byte of cheat bits, with none set at start.
 */
#include "game/model/cheat_flags.h"

uint8_t gCheatFlags = 0;
