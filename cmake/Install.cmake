# What `cmake --install` puts where, the app icon, and the Debian package (cpack -G DEB).
set(SLATE_APP_ID org.tallyhop.Slate)
# Installing and packing never build: the tests pack the very tree they run from, while it is
# in use. Build first (scripts/package does).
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

# The newest release of the metadata and of the changelog must be the project's version; the
# manual page carries the metadata's date.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.metainfo.xml SLATE_RELEASE REGEX "<release " LIMIT_COUNT 1)
string(REGEX MATCH "version=\"([^\"]*)\" date=\"([^\"]*)\"" SLATE_RELEASE "${SLATE_RELEASE}")
set(SLATE_RELEASE_DATE ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/${SLATE_APP_ID}.metainfo.xml: the newest release is '${CMAKE_MATCH_1}', "
                      "not the project's version ${PROJECT_VERSION}")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog SLATE_CHANGELOG LIMIT_COUNT 1)
if(NOT SLATE_CHANGELOG MATCHES "^tallyhop-slate \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry '${SLATE_CHANGELOG}' is not version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.metainfo.xml ${CMAKE_SOURCE_DIR}/packaging/changelog)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tallyhop-slate.6.in ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6 @ONLY)

# The manual page and the changelog go in compressed, as Debian wants them; -n keeps the
# package reproducible.
find_program(SLATE_GZIP gzip REQUIRED)
set(SLATE_DOC_DIR ${CMAKE_BINARY_DIR}/generated/doc)
add_custom_command(
  OUTPUT ${SLATE_DOC_DIR}/tallyhop-slate.6.gz ${SLATE_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SLATE_DOC_DIR}
  COMMAND sh -c "${SLATE_GZIP} -9nc '${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6' > '${SLATE_DOC_DIR}/tallyhop-slate.6.gz'"
  COMMAND sh -c "${SLATE_GZIP} -9nc '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${SLATE_DOC_DIR}/changelog.gz'"
  DEPENDS ${CMAKE_BINARY_DIR}/generated/tallyhop-slate.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(slate_docs ALL DEPENDS ${SLATE_DOC_DIR}/tallyhop-slate.6.gz ${SLATE_DOC_DIR}/changelog.gz)

install(TARGETS tallyhop-slate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SLATE_DATA_INSTALL_DIR})
install(FILES ${SLATE_DATABASE_IMAGE} DESTINATION ${SLATE_DATA_INSTALL_DIR})
install(DIRECTORY ${SLATE_GENERATED_DIR}/Sounds DESTINATION ${SLATE_DATA_INSTALL_DIR} FILES_MATCHING PATTERN "*.wav")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SLATE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${SLATE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${SLATE_DOC_DIR}/tallyhop-slate.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${SLATE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallyhop-slate)

set(CPACK_PACKAGE_NAME tallyhop-slate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tallyhop")
set(CPACK_PACKAGE_CONTACT "Tallyhop Slate developers <slate@tallyhop.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drawing slate for young children")
# Lines of at most 80 characters, as Debian's control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "A drawing slate for children of three to seven. A child draws with a
finger or the mouse in six crayon colours and a custom colour, in six widths;
every stroke is recorded and can be undone, played back point by point once or
in a loop, and wiped by an animated duster. Ruled notebook pages (four-line,
five-line, squared) can be laid over the slate.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Education, not games: Debian keeps the programs of its games section in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the libraries the program links, as dpkg-shlibdeps finds them, plus
# what it loads at run time, which shlibdeps cannot see: the one font it draws text with and
# libcurl (opened at the first web request; 7.85 brought the protocol lists it sets).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
