#pragma once

// The organiser's shop pages: the products and facilities shop-selection
// pages (a button over each shop row), the products page and the
// inventory page (800 x 600, every label the pages bind, the buttons
// their keyboard focus walks), and their texts.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

// Null for a page this writer does not write.
const PdaPageSpec* Mkdata_ShopPage(int pageId);
// The four pages; an engine must be running.
bool Mkdata_WriteShopPages(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_ShopPageTexts();
