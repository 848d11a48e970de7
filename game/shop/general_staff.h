#pragma once
// A hired general staff member working in a shop.

#include "game/shop/worker.h"

class GeneralStaff : public Worker {};
