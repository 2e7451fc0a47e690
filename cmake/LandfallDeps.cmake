# Every library Landfall links, gathered in one interface target. All come from Debian
# packages installed by scripts/setup; nothing is downloaded.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(Bullet REQUIRED)  # CMake's own module; Bullet's config file is broken on Debian
find_package(OpenAL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(yaml-cpp REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)  # --dump's JSON (docs/architecture.md says why)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

add_library(landfall_deps INTERFACE)
target_include_directories(landfall_deps SYSTEM INTERFACE
  ${BULLET_INCLUDE_DIRS} ${RECAST_INCLUDE_DIR} ${OPENAL_INCLUDE_DIR})
target_link_libraries(landfall_deps INTERFACE
  SDL2::SDL2 OpenGL::GL ${BULLET_LIBRARIES} ${OPENAL_LIBRARY} SQLite::SQLite3 yaml-cpp
  glm::glm nlohmann_json::nlohmann_json PkgConfig::STB ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY}
  Threads::Threads)
