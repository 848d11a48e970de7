/*
 * Manages a product's one reference to its icon texture and guards the reads of its facility and
 * ingredient slots.
 */
#include "game/model/product_def.h"

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"

namespace {}  // namespace

ProductDef::~ProductDef() {
    if (icon) RwTex_Release(icon);
}

int16_t ProductDef::GetRequiredFacility(int index) const {
    return index >= 0 && index < kFacilitySlots ? requiredFacilities[index] : int16_t(-1);
}

int16_t ProductDef::GetIngredient(int index) const {
    return index >= 0 && index < kIngredientSlots ? ingredients[index] : int16_t(-1);
}

void ProductDef::ReadIcon() {
    // Released before the pointer is overwritten, or the earlier reference would be lost.
    if (icon) RwTex_Release(icon);
    icon = RwTex_Read(texture.c_str(), nullptr);
    // The addressing bits share this field and are kept.
    if (icon)
        icon->filterAddressing = (icon->filterAddressing & ~RW_TEX_FILTER_MASK) | RW_FILTER_LINEAR;
}
