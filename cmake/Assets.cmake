# Build-time data. The app resource "database" is an SQLite image made from the migration
# scripts, so the in-memory database and a migrated file always agree. It lands in the build
# tree, never in assets/, and the resource lookup searches that folder after assets/.
find_program(SLATE_SQLITE3 sqlite3 REQUIRED)
set(SLATE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(SLATE_DATABASE_IMAGE ${SLATE_GENERATED_DIR}/database)

add_custom_command(
  OUTPUT ${SLATE_DATABASE_IMAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SLATE_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SLATE_DATABASE_IMAGE}.tmp
  COMMAND ${SLATE_SQLITE3} -bail ${SLATE_DATABASE_IMAGE}.tmp ".read '${CMAKE_SOURCE_DIR}/assets/data1.0'"
          ".read '${CMAKE_SOURCE_DIR}/assets/data1.1'"
  COMMAND ${CMAKE_COMMAND} -E rename ${SLATE_DATABASE_IMAGE}.tmp ${SLATE_DATABASE_IMAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/data1.0 ${CMAKE_SOURCE_DIR}/assets/data1.1
  COMMENT "Building the database image from assets/data1.0 and data1.1"
  VERBATIM)
add_custom_target(slate_assets ALL DEPENDS ${SLATE_DATABASE_IMAGE})
add_dependencies(slate_core slate_assets)

# The spoken clips the catalogues name (letters and their words) and what the app says itself in
# each language (from the PO files), said by espeak-ng into the generated folder; the stamp lists
# them and is written last. Debian's own python: it has python3-polib.
find_program(SLATE_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(SLATE_ESPEAK espeak-ng REQUIRED)
set(SLATE_VOICES_STAMP ${SLATE_GENERATED_DIR}/Sounds/voices.list)
file(GLOB SLATE_VOICE_PO CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(
  OUTPUT ${SLATE_VOICES_STAMP}
  COMMAND ${SLATE_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make-voices ${SLATE_GENERATED_DIR} ${SLATE_VOICES_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-voices ${CMAKE_SOURCE_DIR}/assets/ReadAlphabets.json
          ${CMAKE_SOURCE_DIR}/assets/SpellAlphabets.json ${CMAKE_SOURCE_DIR}/assets/WriteAlphabets.json
          ${CMAKE_SOURCE_DIR}/po/LINGUAS ${SLATE_VOICE_PO}
  COMMENT "Speaking the letter and word clips and the app's own words with espeak-ng"
  VERBATIM)
add_custom_target(slate_voices ALL DEPENDS ${SLATE_VOICES_STAMP})
add_dependencies(slate_core slate_voices)
