#pragma once

// The organiser's staff allocation and staff development pages: their
// animations (800 x 600, every label the pages bind, the buttons their
// keyboard focus walks; the allocation rows send their labels as the
// button goes down, so a drag can start there, and the duty slots as it
// comes up over them), the allocation tick, the gift and course icons, the
// purchase picture, the refusal and voice sounds, and the pages' texts.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

const PdaPageSpec& Mkdata_StaffAllocationPage();
const PdaPageSpec& Mkdata_StaffDevelopmentPage();
// Both pages and their pictures; an engine must be running.
bool Mkdata_WriteStaffPages(const std::string& dir);
// The refusal blips and the girls' six voices.
bool Mkdata_WriteStaffPageSounds(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_StaffPageTexts();
