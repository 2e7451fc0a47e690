# Parses every data file under assets/ into datacache/ beside the program, so that a start reads
# each file's tree instead of parsing its YAML, and keeps there the samples of every shipped
# sound, by the hash of its recipe, so that a start reads them instead of synthesising them. Each file is named by the hash of the text it was
# parsed from: the game reads a data file, and parses it itself when no tree of that text is
# there (an edit since the build). Runs again whenever the program or a data file changes.
file(GLOB_RECURSE LANDFALL_DATA_INPUTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.yaml)
set(LANDFALL_DATA_STAMP ${CMAKE_BINARY_DIR}/datacache/baked.stamp)
add_custom_command(
  OUTPUT ${LANDFALL_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/datacache
  COMMAND $<TARGET_FILE:landfall> --bake-data ${CMAKE_BINARY_DIR}/datacache
  COMMAND ${CMAKE_COMMAND} -E touch ${LANDFALL_DATA_STAMP}
  DEPENDS landfall ${LANDFALL_DATA_INPUTS}
  COMMENT "Parsing the data files into the data cache"
  VERBATIM)
add_custom_target(landfall_datacache ALL DEPENDS ${LANDFALL_DATA_STAMP})
