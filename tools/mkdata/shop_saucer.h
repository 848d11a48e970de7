#pragma once
// The saucer that visits a shop, at the shop's scale (a customer stands 66
// high, the saucer hovers at her chest): a wide round hull with a dome on
// top, big enough to read as a saucer from the shop's cameras and to be
// clicked while it glides. Modelled with its axis along z and the dome
// towards -z, which the quarter turn about x that lays it flat turns up.

#include <vector>

#include "framework/scene/inches.h"
#include "tools/mkdata/scene_writers.h"

// Leaving a waypoint it glides at about 24 units a second, so a person who
// points where a frame showed it a reaction time before and then presses
// lands some 10 units behind its centre: the radius is larger than that,
// and small enough to hover clear of the register and the walls at every
// waypoint of the generated shop.
inline constexpr float kMkdataShopSaucerRadius = Inches(5);

// The hull's and the dome's faces, facing out.
std::vector<mkdata::Face> Mkdata_ShopSaucerFaces();
