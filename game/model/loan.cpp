#include "game/model/loan.h"

namespace {

constexpr int16_t kInstalments = 10;

struct LoanTerms {
    int32_t amount;
    float interestFactor;
};

// 2099999, not 2100000: ten instalments of 209999 leave 9 owed.
constexpr LoanTerms kTerms[kLoanKinds] = {
    {560000, 1.12f}, {1090000, 1.09f}, {1605000, 1.07f}, {2099999, 1.05f}};

}  // namespace

Loan::Loan(int32_t kind) : type(kind) {
    if (kind < 0 || kind >= kLoanKinds) return;
    amount = kTerms[kind].amount;
    interestFactor = kTerms[kind].interestFactor;
    instalmentsTotal = kInstalments;
    instalmentsLeft = kInstalments;
    instalment = amount / instalmentsTotal;
    balance = amount;
}

void Loan::Pay(int32_t sum) {
    balance -= sum;
    repaid += sum;
    if (repaid > amount) repaid = amount;
}

// A loan that keeps a remainder after its last instalment is charged once
// more; the count stays at 0, where a save can hold it.
bool Loan::CountDownInstalment() {
    if (instalmentsLeft > 0) --instalmentsLeft;
    return instalmentsLeft == 0;
}
