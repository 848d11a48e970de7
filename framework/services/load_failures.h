#pragma once

// Files on the way to a screen that do not load (pictures, scene files, text
// files): each is named on stderr with why, so a screen that comes up without
// them is explained. Any thread.

#include <string>

// "Cannot load the <kind> "<file>": <why>." once per file until the data
// file system closes.
void ReportLoadFailure(const char* kind, const std::string& file, const std::string& why);
void ForgetLoadFailures();

// How many failures were reported so far, files named before included: a
// load that fails after this mark says which file it could not read, not
// only that it failed.
int CountLoadFailures();
// `what`, then the line that named the last file reported since the mark, if
// any.
std::string WithFileNamedSince(const std::string& what, int mark);

// Test seam: told of each file as it is first named; null for none.
using LoadFailureObserver = void (*)(const char* kind, const std::string& file);
void SetLoadFailureObserver(LoadFailureObserver observer);
