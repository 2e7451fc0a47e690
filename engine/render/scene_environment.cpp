/*
 * Lists the environment's fields for reflection; it holds no other code.
 */
#include "engine/render/scene_environment.h"

REFLECT(engine::SceneEnvironment,
        FIELDS(ambientLight, fog, fogColor, fogDensity, skyColor, horizonColor, sunSize, clouds,
               cloudColor, cloudCover, cloudHeight, cloudScale, cloudSpeed))
