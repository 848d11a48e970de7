#pragma once

// The organiser's staff, recruitment and profile pages: their animations
// (800 x 600, every label the pages bind, the buttons their keyboard focus
// walks, the row buttons under the portrait rows), the mark over a hired
// recruit's row and the pages' texts: the refusals and the statistics'
// names.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

const PdaPageSpec& Mkdata_StaffMainPage();
const PdaPageSpec& Mkdata_StaffRecruitmentPage();
const PdaPageSpec& Mkdata_StaffProfilePage();
// The three pages and the hired mark; an engine must be running.
bool Mkdata_WriteStaffListPages(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_StaffListPageTexts();
// A girl's statistics by number (0 intelligence to 5 boldness), then the
// staff's cooking.
inline constexpr int kMkdataStatNames = 7;
const char* Mkdata_StatName(int stat);
