#pragma once
// BMP files built byte by byte, from the data generator's writers, for the tests
// under their old names.

#include "tools/mkdata/bmp_writer.h"

namespace test {
using namespace mkdata;
}  // namespace test
