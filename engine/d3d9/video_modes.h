#pragma once
// The video-mode list: the desktop entry, then the full-screen modes of the
// adapter, one per size and format with the highest refresh rate.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

// The number of modes the adapter lists for the three mode formats.
uint32_t RwDxDevice_CountModes(uint32_t adapter);
// Makes `adapter` the driver's: its mode count, and its desktop mode as the desktop
// and the current mode. At open and when another adapter is selected alike, so that a
// later mode change windows into the selected adapter's desktop format.
void RwDxDevice_UseAdapter(uint32_t adapter);
int RwDxDevice_BuildModeList();
void RwDxDevice_FreeModeList();
// Makes a listed mode current before start; 0 once started or for an index
// outside the list.
int RwDxDevice_SelectMode(int32_t index);
// Records listed mode `index` as the current one (the index is not checked).
void RwDxDevice_UseMode(int32_t index);
