#pragma once
// Writers of ".anm" 2D player data, from the data generator's writers, for the tests
// under their old names.

#include "tools/mkdata/anm_writer.h"

namespace test {
using namespace mkdata;
}  // namespace test
