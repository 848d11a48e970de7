/*
 * Registers a listener with the engine for as long as the object lives, copying what it reports
 * into faults for Heard and Describe to search.
 */
#include "tests/support/fault_log.h"

#include <algorithm>
#include <sstream>

namespace test {
namespace {

void hear(const RwFaultReport* report, void* data) {
    // std::string cannot be built from a null pointer, so a report without a message is kept with
    // an empty one.
    static_cast<FaultLog*>(data)->faults.push_back(
        {report->owner, report->code, report->message ? report->message : "", report->where});
}

}  // namespace

FaultLog::FaultLog() {
    const RwFaultListener listener{hear, this};
    RwFault_SetListener(&listener);
}

// The listener carries this object's address, so it must not outlast it.
FaultLog::~FaultLog() { RwFault_SetListener(nullptr); }

bool FaultLog::Heard(uint32_t code) const {
    return std::any_of(faults.begin(), faults.end(),
                       [code](const HeardFault& fault) { return fault.code == code; });
}

std::string FaultLog::Describe() const {
    std::ostringstream out;
    for (const HeardFault& fault : faults)
        out << std::hex << fault.owner << ":" << fault.code << std::dec << " \"" << fault.message
            << "\" at " << fault.where.file_name() << ":" << fault.where.line() << "\n";
    return out.str();
}

}  // namespace test
