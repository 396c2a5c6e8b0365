# The browser build (emscripten). Its libraries come from the prefix scripts/web builds
# (SLATE_WEB_PREFIX); the page, the sources and the assets are those of the desktop program.
set(P ${SLATE_WEB_PREFIX})
if(NOT P OR NOT EXISTS ${P}/lib/libSDL2.a)
  message(FATAL_ERROR "SLATE_WEB_PREFIX must name the prefix scripts/web builds the libraries into")
endif()
find_program(SLATE_SQLITE3 sqlite3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(SLATE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wnull-dereference -Wformat=2)
set(SLATE_WEB_COMPILE -fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)

file(GLOB_RECURSE SLATE_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER SLATE_CORE_SOURCES EXCLUDE REGEX "/src/app/main\\.cpp$")
# The page has one thread: the work queue runs its jobs in slices of the frames.
list(FILTER SLATE_CORE_SOURCES EXCLUDE REGEX "/src/platform/engine/WorkQueueThread\\.cpp$")
# curl has no browser build, and the page hands files over itself: the web folder has these.
list(FILTER SLATE_CORE_SOURCES EXCLUDE REGEX "/src/platform/services/(WebRequest|CurlLibrary|FileHandover)\\.cpp$")
add_library(slate_core STATIC ${SLATE_CORE_SOURCES})
target_include_directories(slate_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# Stand-ins for what this libc++ lacks (<coroutine>, floating-point charconv), found first.
target_include_directories(slate_core SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/src/platform/web/include
    ${P}/include ${P}/include/SDL2)
target_compile_options(slate_core PUBLIC ${SLATE_WEB_COMPILE}
    "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/include/slate_web_libcxx.h")
# EM_ASM blocks name their arguments $0, $1...
target_compile_options(slate_core PRIVATE ${SLATE_WARNINGS} -Wno-dollar-in-identifier-extension)
target_compile_definitions(slate_core PUBLIC SLATE_SOURCE_ASSETS="/assets")
target_compile_definitions(slate_core PRIVATE SLATE_NATIVE_DIALOGS=0 SLATE_GENERATED_ASSETS="/generated")

set(SLATE_BUILD_INFO ${CMAKE_BINARY_DIR}/generated-src/BuildInfo.cpp)
add_custom_target(slate_build_info
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DOUT=${SLATE_BUILD_INFO} -P ${CMAKE_SOURCE_DIR}/cmake/BuildInfo.cmake
  BYPRODUCTS ${SLATE_BUILD_INFO} VERBATIM)
target_sources(slate_core PRIVATE ${SLATE_BUILD_INFO})
add_dependencies(slate_core slate_build_info)

# The database image, made on the host as in the desktop build.
set(SLATE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(SLATE_DATABASE_IMAGE ${SLATE_GENERATED_DIR}/database)
add_custom_command(
  OUTPUT ${SLATE_DATABASE_IMAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SLATE_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SLATE_DATABASE_IMAGE}.tmp
  COMMAND ${SLATE_SQLITE3} -bail ${SLATE_DATABASE_IMAGE}.tmp ".read '${CMAKE_SOURCE_DIR}/assets/data1.0'"
          ".read '${CMAKE_SOURCE_DIR}/assets/data1.1'"
  COMMAND ${CMAKE_COMMAND} -E rename ${SLATE_DATABASE_IMAGE}.tmp ${SLATE_DATABASE_IMAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/data1.0 ${CMAKE_SOURCE_DIR}/assets/data1.1 VERBATIM)
add_custom_target(slate_assets ALL DEPENDS ${SLATE_DATABASE_IMAGE})
# The interface languages' catalogues, into generated/locale (preloaded with generated/).
include(${CMAKE_SOURCE_DIR}/cmake/Translations.cmake)

set(SLATE_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(SLATE_DEVANAGARI_FONT /usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf)
# The page's assets and font, smaller for the download (scripts/web.d/webassets.py). Debian's
# own python: it has python3-fonttools.
find_program(SLATE_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(SLATE_OGGENC oggenc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(GLOB_RECURSE SLATE_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(SLATE_WEB_ASSETS ${CMAKE_BINARY_DIR}/web-assets)
set(SLATE_WEB_FONT ${CMAKE_BINARY_DIR}/web-font/DejaVuSans.ttf)
set(SLATE_WEB_DEVANAGARI_FONT ${CMAKE_BINARY_DIR}/web-font/Lohit-Devanagari.ttf)
file(GLOB SLATE_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(
  OUTPUT ${SLATE_WEB_FONT} ${SLATE_WEB_DEVANAGARI_FONT}
  COMMAND ${SLATE_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web.d/webassets.py ${CMAKE_SOURCE_DIR}/assets
          ${SLATE_WEB_ASSETS} ${SLATE_FONT} ${SLATE_WEB_FONT} ${SLATE_DEVANAGARI_FONT} ${SLATE_WEB_DEVANAGARI_FONT}
          ${SLATE_PO_FILES}
  COMMAND ${CMAKE_COMMAND} -E touch ${SLATE_WEB_FONT} ${SLATE_WEB_DEVANAGARI_FONT}
  DEPENDS ${SLATE_ASSET_FILES} ${SLATE_FONT} ${SLATE_DEVANAGARI_FONT} ${SLATE_PO_FILES}
          ${CMAKE_SOURCE_DIR}/scripts/web.d/webassets.py VERBATIM)
add_custom_target(slate_web_assets ALL DEPENDS ${SLATE_WEB_FONT})
add_executable(tallyhop-slate src/app/main.cpp)
add_dependencies(tallyhop-slate slate_assets slate_web_assets)
target_compile_options(tallyhop-slate PRIVATE ${SLATE_WARNINGS})
# SDL2_mixer by path: emcc turns -lSDL2_mixer into its downloading port.
target_link_libraries(tallyhop-slate PRIVATE slate_core
    -L${P}/lib -lSDL2_ttf ${P}/lib/libSDL2_mixer.a -lSDL2 -lfreetype -lharfbuzz -lpng16 -ljpeg -lz
    -lwebpmux -lwebpdemux -lwebp -lvorbisfile -lvorbis -logg -lsqlite3 -ltinyxml2 -ltomcrypt)
set(SLATE_WEB_LINK
    -mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -lidbfs.js
    # SDL2 built outside emscripten's port needs these two from its JS library.
    # (from a file: make and the shell would each take the "$" for themselves)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/library-funcs.json
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_slate_centre_of,_slate_tappable,_slate_web_request,_slate_web_request_state,_slate_handover_done,_slate_back_key,_slate_notice,_slate_notice_text,_slate_safe_area,_slate_language
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/store.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/pre.js"
    # SHELL: keeps CMake from merging the repeated flag.
    "SHELL:--preload-file ${SLATE_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${SLATE_GENERATED_DIR}@/generated"
    "SHELL:--preload-file ${SLATE_WEB_FONT}@${SLATE_FONT}"
    "SHELL:--preload-file ${SLATE_WEB_DEVANAGARI_FONT}@${SLATE_DEVANAGARI_FONT}")
target_link_options(tallyhop-slate PRIVATE ${SLATE_WEB_LINK})
set_target_properties(tallyhop-slate PROPERTIES SUFFIX ".js" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/web/pre.js;${CMAKE_SOURCE_DIR}/src/platform/web/store.js;${SLATE_WEB_FONT};${SLATE_WEB_DEVANAGARI_FONT}")
# The page, whenever it changed (scripts/web adds the manifest, the icons and the worker).
add_custom_target(slate_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/platform/web/index.html
          ${CMAKE_BINARY_DIR}/index.html VERBATIM)
