#pragma once

// Leaving the organiser the way its Exit buttons and the P key do: the
// queued staff join their shops (under the loading screen) and the
// organiser is left.
void PdaExit();
