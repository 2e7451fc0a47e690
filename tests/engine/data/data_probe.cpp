/*
 * Registers the fields of the probe types for reflection and DataRecipe as an asset kind, whose
 * load hook refuses a volume above 1.
 */
#include "tests/engine/data/data_probe.h"

REFLECT_RECORD(DataProbeEntry, FIELDS(label, count, flags, target))
REFLECT_RECORD(DataProbeNested, FIELDS(weight, entries))
REFLECT(DataTarget, FIELDS(id))
REFLECT(DataProbe, FIELDS(flag, count, speed, precise, label, v2, v3, v4, tint, turn, mode, other, target,
                          anyComponent, spawn, ints, bools, points, names, modes, others, entry, nested))
REFLECT(DataAbstractBase, FIELDS(baseValue))
REFLECT_DERIVED(DataDerived, DataAbstractBase, FIELDS(ownValue))
REFLECT(DataRecipeUser, FIELDS(recipe))

bool DataRecipe::OnLoaded(std::string& error) {
    // Exactly 1 passes. A volume of 1.5 gives "volume 1.500000 is above 1", since to_string prints
    // six decimals.
    if (volume > 1) {
        error = "volume " + std::to_string(volume) + " is above 1";
        return false;
    }
    return true;
}
REFLECT_RECORD(DataRecipe, FIELDS(volume, notes, source, owner))
REGISTER_ASSET(DataRecipe, "recipes")
