#pragma once
// Hears every fault the engine raises while it lives, with its message and
// raising site, so a test can tell which check fired.

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include "engine/core/fault.h"

namespace test {

struct HeardFault {
    uint32_t owner;
    uint32_t code;
    std::string message;
    std::source_location where;
};

class FaultLog {
public:
    FaultLog();
    ~FaultLog();
    FaultLog(const FaultLog&) = delete;
    FaultLog& operator=(const FaultLog&) = delete;

    bool Heard(uint32_t code) const;
    void Clear() { faults.clear(); }
    std::string Describe() const;  // one line per fault, for failure messages

    std::vector<HeardFault> faults;
};

}  // namespace test
