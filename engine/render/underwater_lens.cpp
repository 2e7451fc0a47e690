/*
 * Lists the lens's two fields for reflection and nothing else.
 */
#include "engine/render/underwater_lens.h"

REFLECT(engine::UnderwaterLens, FIELDS(waterPlanes, mainCamera))
