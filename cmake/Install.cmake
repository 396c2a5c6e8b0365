# What `cmake --install` puts where (debian/ packs it), and the app icon.
set(SLATE_APP_ID org.tallyhop.Slate)
# Installing never builds: the tests install the very tree they run from, while it is in use.
# Build first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The icon is painted from the app's own art at build time.
add_executable(slate_icon ${CMAKE_SOURCE_DIR}/packaging/make_icon.cpp)
target_compile_options(slate_icon PRIVATE ${SLATE_WARNINGS})
target_link_libraries(slate_icon PRIVATE slate_core)
set(SLATE_ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)
set(SLATE_ICONS "")
foreach(size 48 64 128 256 512)
  list(APPEND SLATE_ICONS ${SLATE_ICON_DIR}/hicolor/${size}x${size}/apps/tallyhop-slate.png)
endforeach()
add_custom_command(
  OUTPUT ${SLATE_ICONS}
  COMMAND slate_icon ${SLATE_ICON_DIR}
  DEPENDS slate_icon
  COMMENT "Painting the app icon"
  VERBATIM)
add_custom_target(slate_icons ALL DEPENDS ${SLATE_ICONS})

# The newest release of the metadata must be the project's version (debian/changelog's); the
# manual page carries the metadata's date.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.metainfo.xml.in SLATE_RELEASE REGEX "<release " LIMIT_COUNT 1)
string(REGEX MATCH "version=\"([^\"]*)\" date=\"([^\"]*)\"" SLATE_RELEASE "${SLATE_RELEASE}")
set(SLATE_RELEASE_DATE ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/${SLATE_APP_ID}.metainfo.xml.in: the newest release is '${CMAKE_MATCH_1}', "
                      "not the project's version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.metainfo.xml.in)
# Its options come from the table --help prints.
configure_file(${CMAKE_SOURCE_DIR}/packaging/tallyhop-slate.6.in ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6.in @ONLY)
add_executable(slate_manpage ${CMAKE_SOURCE_DIR}/packaging/make_manpage.cpp)
target_compile_options(slate_manpage PRIVATE ${SLATE_WARNINGS})
target_link_libraries(slate_manpage PRIVATE slate_core)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6
  COMMAND slate_manpage ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6.in ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6
  DEPENDS slate_manpage ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6.in
  COMMENT "Writing the manual page"
  VERBATIM)

# The manual page and the changelog go in compressed, as Debian wants them; -n keeps the
# package reproducible.
find_program(SLATE_GZIP gzip REQUIRED)
set(SLATE_DOC_DIR ${CMAKE_BINARY_DIR}/generated/doc)
add_custom_command(
  OUTPUT ${SLATE_DOC_DIR}/tallyhop-slate.6.gz ${SLATE_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SLATE_DOC_DIR}
  COMMAND sh -c "${SLATE_GZIP} -9nc '${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6' > '${SLATE_DOC_DIR}/tallyhop-slate.6.gz'"
  COMMAND sh -c "${SLATE_GZIP} -9nc '${CMAKE_SOURCE_DIR}/debian/changelog' > '${SLATE_DOC_DIR}/changelog.gz'"
  DEPENDS ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6 ${CMAKE_SOURCE_DIR}/debian/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(slate_docs ALL DEPENDS ${SLATE_DOC_DIR}/tallyhop-slate.6.gz ${SLATE_DOC_DIR}/changelog.gz)

install(TARGETS tallyhop-slate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SLATE_DATA_INSTALL_DIR})
install(FILES ${SLATE_DATABASE_IMAGE} DESTINATION ${SLATE_DATA_INSTALL_DIR})
install(DIRECTORY ${SLATE_GENERATED_DIR}/Sounds DESTINATION ${SLATE_DATA_INSTALL_DIR} FILES_MATCHING PATTERN "*.wav")
install(FILES ${SLATE_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SLATE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(lang ${SLATE_LINGUAS})
  install(FILES ${SLATE_LOCALE_DIR}/${lang}/LC_MESSAGES/tallyhop-slate.mo
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
install(DIRECTORY ${SLATE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${SLATE_DOC_DIR}/tallyhop-slate.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${SLATE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallyhop-slate)
