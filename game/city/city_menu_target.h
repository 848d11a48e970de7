#pragma once
// What a city context menu is about (kinds 12 store site, 13 food
// wholesaler, 14 clothing wholesaler, 15 the Don). The menu keeps its own
// copy once opened.

#include <cstdint>

class MafiaRoom;
class PdaPage;
class SKCity;
class ShopScene;

struct CityMenuTarget {
    // Kind 12: the site of the store (a player shop's or a free site's).
    int32_t storeEntry = 0;
    // The special places: the city view the menu acts on.
    SKCity* cityView = nullptr;
    // Kind 12: the scene of the player's shop on the site, null for a free site.
    ShopScene* shopScene = nullptr;
    // Kind 15: the city view's Don's room.
    MafiaRoom* donsRoom = nullptr;
    // Kinds 14 and 13: the wholesalers' entry pages of the organiser.
    PdaPage* clothingPage = nullptr;
    PdaPage* foodPage = nullptr;
};
