#pragma once

// Loans of the given kinds put on the company as a load restores them: unlike
// TakeLoan, nothing is lent and each keeps its own rate.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/model/company.h"
#include "game/model/loan.h"

namespace model_kit {

inline void RestoreLoansOf(Company& company, std::initializer_list<int32_t> kinds) {
    std::vector<std::unique_ptr<Loan>> loans;
    for (const int32_t kind : kinds) loans.push_back(std::make_unique<Loan>(kind));
    company.RestoreLoans(std::move(loans));
}

}  // namespace model_kit
