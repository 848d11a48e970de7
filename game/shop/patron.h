#pragma once
// Every customer placed in a shop is a patron.

#include "game/shop/customer.h"

class Patron : public Customer {};
