#pragma once
// Writers of 2D toolkit data, from the data generator's writers, for the tests
// under their old names.

#include "tools/mkdata/toolkit_2d_writer.h"

namespace test {
using namespace mkdata;
}  // namespace test
