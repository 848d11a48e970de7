#pragma once
// The tutorial's documents "Zedizovo/tutorial.xml" (the four tutorials, each
// running to its end, the help list and a text per district) and
// "Zedizovo/events.xml" (the rivals' events and the newspaper's headlines),
// and the texts they name.

#include <string>
#include <vector>

// Written with the project's XML writer; false when a file cannot be.
bool Mkdata_WriteTutorialDocuments(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_TutorialTexts();
