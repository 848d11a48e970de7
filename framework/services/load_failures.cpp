#include "framework/services/load_failures.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {

std::mutex gReportedLock;
// Each file named, with the line that named it.
std::map<std::string, std::string> gReportedFiles;
int gReportCount = 0;
std::string gLastReport;
LoadFailureObserver gObserver = nullptr;

}  // namespace

void ReportLoadFailure(const char* kind, const std::string& file, const std::string& why) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    // A file named before still fails the load that reports it again: that
    // load's box names it, with the line the file was named by.
    ++gReportCount;
    const auto [named, first] = gReportedFiles.try_emplace(file);
    if (!first) {
        gLastReport = named->second;
        return;
    }
    named->second = "Cannot load the " + std::string(kind) + " \"" + file + "\": " + why + ".";
    gLastReport = named->second;
    std::fprintf(stderr, "%s\n", gLastReport.c_str());
    if (gObserver) gObserver(kind, file);
}

void SetLoadFailureObserver(LoadFailureObserver observer) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    gObserver = observer;
}

int CountLoadFailures() {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    return gReportCount;
}

std::string WithFileNamedSince(const std::string& what, int mark) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    return gReportCount > mark ? what + " " + gLastReport : what;
}

void ForgetLoadFailures() {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    gReportedFiles.clear();
}
