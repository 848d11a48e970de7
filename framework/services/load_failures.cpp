#include "framework/services/load_failures.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex gReportedLock;
std::set<std::string> gReportedFiles;
int gReportCount = 0;
std::string gLastReport;
LoadFailureObserver gObserver = nullptr;

}  // namespace

void ReportLoadFailure(const char* kind, const std::string& file, const std::string& why) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    if (!gReportedFiles.insert(file).second) return;
    gLastReport = "Cannot load the " + std::string(kind) + " \"" + file + "\": " + why + ".";
    ++gReportCount;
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
