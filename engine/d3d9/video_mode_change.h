#pragma once
// Changing the video mode of a started device through a reset, the window
// following the new mode.

#include <cstdint>

// 1 when the mode is now current (or already was, or the device is not
// started); 0 for an index outside the list and when the old mode had to be
// put back.
int RwDxDevice_ChangeVideoMode(int32_t index);
