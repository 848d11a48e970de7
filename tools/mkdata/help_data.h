#pragma once
// The help screen's "Misc/help.xml": the organiser pages' topics and the
// prompts of the city, the heads-up display and the radial menu, and the
// texts they name.

#include <string>
#include <vector>

// Written with the project's XML writer; false when the file cannot be.
bool Mkdata_WriteHelpDocument(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_HelpTexts();
