#pragma once
// The shelves of a shop and what stands on them.

struct ShelfSet {};
