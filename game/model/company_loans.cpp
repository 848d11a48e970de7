/*
 * Takes up the company's loans, spreads repayments over them and adds up their figures. A lump sum
 * leaves the cash first and then goes through RepayLoans, which returns what the loans did not
 * need and drops those with nothing left to pay.
 */
#include "game/model/company.h"
#include "game/model/stored_bounds.h"

#include <algorithm>

bool Company::TakeLoan(int32_t type) {
    if (loans.size() >= static_cast<size_t>(StoredBounds::kLoans.most)) return false;
    auto loan = std::make_unique<Loan>(type);
    // Two loans run at the higher of their rates.
    if (!loans.empty()) {
        // The new loan and the first are matched in either direction: factors of 1.1 and 1.2 both
        // end at 1.2.
        Loan& first = *loans.front();
        if (first.interestFactor < loan->interestFactor)
            first.interestFactor = loan->interestFactor;
        else
            loan->interestFactor = first.interestFactor;
    }
    // Read before the move below, which leaves the pointer null.
    const int32_t lent = loan->balance;
    loans.push_back(std::move(loan));
    AddCash(lent);
    return true;
}

void Company::PayLumpSum(int32_t amount) {
    AddCash(-amount);
    RepayLoans(amount);
}

void Company::RepayLoans(int32_t amount) {
    if (loans.empty()) return;
    // 1000 over two loans is 500 each; if one owes only 300, the other 200 goes back to the cash,
    // not to the second loan.
    const int32_t share = amount / static_cast<int32_t>(loans.size());
    int32_t refund = 0;
    for (const auto& loan : loans) {
        const int32_t paid = std::min(share, loan->balance);
        refund += share - paid;
        loan->Pay(paid);
    }
    AddCash(refund);
    DropRepaidLoans();
}

void Company::DropRepaidLoans() {
    std::erase_if(loans, [](const std::unique_ptr<Loan>& loan) { return loan->balance <= 0; });
}

int32_t Company::SumLoanBalances() const {
    int32_t sum = 0;
    for (const auto& loan : loans) sum += loan->balance;
    return sum;
}

int32_t Company::SumLoanRepaid() const {
    int32_t sum = 0;
    for (const auto& loan : loans) sum += loan->repaid;
    return sum;
}

int32_t Company::SumLoanInstalments() const {
    int32_t sum = 0;
    for (const auto& loan : loans) sum += loan->GetInstalment();
    return sum;
}

int16_t Company::GetMostInstalmentsLeft() const {
    int16_t most = 0;
    for (const auto& loan : loans) most = std::max(most, loan->instalmentsLeft);
    return most;
}
