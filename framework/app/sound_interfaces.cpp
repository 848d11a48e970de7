/*
 * Holds the program-wide sound and music pointers, null until assigned.
 */
#include "framework/app/sound_interfaces.h"

SoundInterface* gSoundInterface = nullptr;
MusicInterface* gMusicManager = nullptr;
