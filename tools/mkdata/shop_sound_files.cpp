/*
 * Gives each listed name a short tone of its own as a WAV file below dir/Sound, leaving the
 * synthesis and the writing to Mkdata_WriteToneEffects.
 */
#include "tools/mkdata/shop_sound_files.h"

#include <filesystem>
#include <vector>

#include "tools/mkdata/sound_files.h"

bool Mkdata_WriteShopSounds(const std::string& dir) {
    const std::vector<std::string> names = {
        "Characters/sneaky_old_man",
        "Characters/female_hi",
        "Characters/man_oi",
        "Characters/random_hey",
        "Characters/group_people1",
        "Druvo/Characters/FemaleCustomerGreeting1",
        "Druvo/Characters/FemaleCustomerGreeting2",
        "Druvo/Characters/MaleCustomerGreetings1",
        "Druvo/Characters/MaleCustomerGreetings2",
        "Druvo/Characters/MaleCustomerGreetings3",
        "Druvo/Human Actions/Footstep3",
    };
    // Pitch follows the place in the list: the first name sounds at 340 Hz, the eleventh at 740
    // Hz.
    return Mkdata_WriteToneEffects((std::filesystem::path(dir) / "Sound").string(), names, 300.0f,
                                   40.0f);
}
