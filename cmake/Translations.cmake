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
if(EMSCRIPTEN)
  return()  # the page's data takes the catalogues with the rest of generated/
endif()

# The menu entry and the AppStream metadata with every language's texts merged in.
set(SLATE_PO_FILES "")
foreach(lang ${SLATE_LINGUAS})
  list(APPEND SLATE_PO_FILES ${CMAKE_SOURCE_DIR}/po/${lang}.po)
endforeach()
set(SLATE_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/generated/org.tallyhop.Slate.desktop)
set(SLATE_METAINFO ${CMAKE_BINARY_DIR}/generated/org.tallyhop.Slate.metainfo.xml)
add_custom_command(
  OUTPUT ${SLATE_DESKTOP_ENTRY}
  COMMAND ${SLATE_MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/packaging/org.tallyhop.Slate.desktop.in
          -d ${CMAKE_SOURCE_DIR}/po -o ${SLATE_DESKTOP_ENTRY}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/org.tallyhop.Slate.desktop.in ${SLATE_PO_FILES} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the menu entry"
  VERBATIM)
add_custom_command(
  OUTPUT ${SLATE_METAINFO}
  COMMAND ${SLATE_MSGFMT} --xml --template=${CMAKE_SOURCE_DIR}/packaging/org.tallyhop.Slate.metainfo.xml.in
          -d ${CMAKE_SOURCE_DIR}/po -o ${SLATE_METAINFO}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/org.tallyhop.Slate.metainfo.xml.in ${SLATE_PO_FILES} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the AppStream metadata"
  VERBATIM)
add_custom_target(slate_translated_metadata ALL DEPENDS ${SLATE_DESKTOP_ENTRY} ${SLATE_METAINFO})

# po/tallyhop-slate.pot made again from the sources, and each language's .po brought up to it.
add_custom_target(slate_update_po
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/update-po
  COMMENT "Updating po/tallyhop-slate.pot and po/*.po from the sources"
  VERBATIM)
