/*
 * Shifts a customer's mood within its limits: 290 plus 20 gives 300.
 */
#include "game/model/customer_profile.h"

#include <algorithm>

void CustomerProfile::ChangeMood(float delta) { mood = std::clamp(mood + delta, 0.0f, kMoodMax); }
