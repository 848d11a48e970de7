#pragma once
// The tutorial box's looks that the popup boxes' pictures do not give, the
// help list's and icon's pictures, and the host: the sample figure with one
// animation and an "Expressions" element beside it.

#include <string>

// False when a file cannot be written.
bool Mkdata_WriteTutorialHost(const std::string& dir);
