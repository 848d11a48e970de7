#pragma once
// The one way the tests move the company's cash by a sum no event of the
// game names: a purse a situation starts from.

#include <cstdint>

#include "game/model/company.h"

class CompanyTestSeam {
public:
    // Paid in (a cheat doubles it) or out, within what a save holds.
    static void Pay(Company& company, int32_t amount) { company.AddCash(amount); }
};
