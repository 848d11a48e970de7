#include "framework/services/load_failures.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex gReportedLock;
std::set<std::string> gReportedFiles;
LoadFailureObserver gObserver = nullptr;

}  // namespace

void ReportLoadFailure(const char* kind, const std::string& file, const std::string& why) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    if (!gReportedFiles.insert(file).second) return;
    std::fprintf(stderr, "Cannot load the %s \"%s\": %s.\n", kind, file.c_str(), why.c_str());
    if (gObserver) gObserver(kind, file);
}

void SetLoadFailureObserver(LoadFailureObserver observer) {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    gObserver = observer;
}

void ForgetLoadFailures() {
    const std::lock_guard<std::mutex> hold(gReportedLock);
    gReportedFiles.clear();
}
