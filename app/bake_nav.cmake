# Bakes the navigation mesh of every scene of the build list into navmesh/ beside the program,
# so that a first start on a fresh data directory loads it instead of building it. Each file is
# named by the hash of its input geometry; the game checks that hash and builds (and caches) the
# mesh itself when the bake is stale or missing. Runs again whenever the program or a data file
# changes; a bake that is still up to date is only read.
file(GLOB_RECURSE LANDFALL_NAV_INPUTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.yaml)
set(LANDFALL_NAV_STAMP ${CMAKE_BINARY_DIR}/navmesh/baked.stamp)
add_custom_command(
  OUTPUT ${LANDFALL_NAV_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/navmesh ${CMAKE_BINARY_DIR}/bake-data
  COMMAND $<TARGET_FILE:landfall> --bake-nav ${CMAKE_BINARY_DIR}/navmesh --data-dir ${CMAKE_BINARY_DIR}/bake-data
  COMMAND ${CMAKE_COMMAND} -E touch ${LANDFALL_NAV_STAMP}
  DEPENDS landfall ${LANDFALL_NAV_INPUTS}
  COMMENT "Baking the navigation meshes"
  VERBATIM)
add_custom_target(landfall_navmesh ALL DEPENDS ${LANDFALL_NAV_STAMP})
