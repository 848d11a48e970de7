#pragma once

// The calls the fakes received, one line each, for tests to read. Off unless
// a test turns it on, so the program's fakes keep nothing.

#include <string>
#include <vector>

void FakeLog_SetRecording(bool on);
bool FakeLog_IsRecording();
void FakeLog_Add(std::string line);
const std::vector<std::string>& FakeLog_Lines();
void FakeLog_Clear();
