#pragma once
// A shop scene the tests can make: the view's operations do nothing.

#include "tests/support/shop/test_shop_scene.h"
