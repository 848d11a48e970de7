#pragma once

// One bank loan of the four sizes the loans page offers, paid off in ten
// weekly instalments.

#include <cstdint>

struct Loan {
    // Kinds 0 to 3; any other kind gives an empty loan nobody can take.
    explicit Loan(int32_t kind);

    int32_t GetInstalment() const { return instalment; }
    // balance -= sum; repaid += sum, never above amount.
    void Pay(int32_t sum);
    // True when the last instalment has been counted down; the count stops at 0.
    bool CountDownInstalment();

    int16_t reserved = 0;  // stored in saves, read by nothing
    int32_t amount = 0;
    float interestFactor = 0.0f;
    int16_t instalmentsTotal = 0;
    int16_t instalmentsLeft = 0;
    int32_t instalment = 0;
    int32_t balance = 0;
    int32_t repaid = 0;
    int32_t type = 0;
};

inline constexpr int kLoanKinds = 4;
