/*
 * Keeps one list of lines for the whole program; switching recording off stops additions but
 * leaves earlier lines until they are cleared.
 */
#include "game/fakes/fake_log.h"

namespace {

bool gRecording = false;
std::vector<std::string> gLines;

}  // namespace

void FakeLog_SetRecording(bool on) { gRecording = on; }

bool FakeLog_IsRecording() { return gRecording; }

void FakeLog_Add(std::string line) {
    if (gRecording) gLines.push_back(std::move(line));
}

const std::vector<std::string>& FakeLog_Lines() { return gLines; }

void FakeLog_Clear() { gLines.clear(); }
