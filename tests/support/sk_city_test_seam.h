#pragma once
// The one way the tests reach into the city view, for the situations its
// behaviour cannot reach in a few steps. Each function is named after the
// situation it makes.

#include <memory>

#include "game/city/black_book.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"

class SKCityTestSeam {
public:
    // The mouse moved the camera by that much since the last update.
    static void CollectPan(SKCity& city, const RwVec3& offset) { city.camera_.Pan(offset); }
    // A contacts book (and a Don's room), made but not initialised, without
    // loading a city.
    static SKBlackBook& GiveContactsBook(SKCity& city) {
        city.blackBook_ = std::make_unique<SKBlackBook>();
        return *city.blackBook_;
    }
    static MafiaRoom& GiveDonsRoom(SKCity& city) {
        city.mafiaRoom_ = std::make_unique<MafiaRoom>();
        return *city.mafiaRoom_;
    }
};
