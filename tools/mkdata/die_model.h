#pragma once
// The gamble's die: a white cube on its own centre with dark pips on its six
// faces. The game turns its corner die so that the face of the result drawn
// looks at the viewer, and a tick (a bet on odd) wins on the odd results:
// each result's face carries a pip count of the result's parity, so that
// the face shown tells the bet's verdict.

struct RpClump;

// The die of kMkdataDieSide: the faces, then the pips as an atomic of its
// own, each in its unlit colour. Null when a part cannot be made.
RpClump* Mkdata_BuildDie();
