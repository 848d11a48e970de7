#pragma once
// A franchise staff girl working in a shop.

#include "game/shop/worker.h"

class Zinnet : public Worker {};
