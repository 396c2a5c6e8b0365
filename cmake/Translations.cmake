# The interface languages: po/LINGUAS names them, po/<lang>.po holds each one's texts, and the
# build turns each into generated/locale/<lang>/LC_MESSAGES/tallyhop-slate.mo, where the
# program in the build tree (DataFolders::Catalogues) and the web page's data find it.
find_program(SLATE_MSGFMT msgfmt REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS SLATE_LINGUAS REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" SLATE_LINGUAS "${SLATE_LINGUAS}")
list(REMOVE_ITEM SLATE_LINGUAS "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)
list(JOIN SLATE_LINGUAS " " SLATE_LINGUAS_TEXT)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/engine/Translation.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS SLATE_LINGUAS="${SLATE_LINGUAS_TEXT}")

set(SLATE_LOCALE_DIR ${CMAKE_BINARY_DIR}/generated/locale)
set(SLATE_CATALOGUES "")
foreach(lang ${SLATE_LINGUAS})
  set(mo ${SLATE_LOCALE_DIR}/${lang}/LC_MESSAGES/tallyhop-slate.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SLATE_LOCALE_DIR}/${lang}/LC_MESSAGES
    COMMAND ${SLATE_MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Building the ${lang} catalogue"
    VERBATIM)
  list(APPEND SLATE_CATALOGUES ${mo})
endforeach()
add_custom_target(slate_catalogues ALL DEPENDS ${SLATE_CATALOGUES})
add_dependencies(slate_core slate_catalogues)
