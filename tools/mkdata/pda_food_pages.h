#pragma once

// The food wholesaler's three pages: their animations (800 x 600, every
// label the pages bind, the browse page's focus buttons) and their texts.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

// The page of that id when it is one of the three, else null.
const PdaPageSpec* Mkdata_FoodPage(int pageId);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_FoodPageTexts();
