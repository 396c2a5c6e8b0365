# Script mode (cmake -P): writes OUT, the program's version and git commit, only when they
# change, so a build without a new commit recompiles nothing.
#   -DVERSION=1.2.3 -DSOURCE_DIR=... -DOUT=.../BuildInfo.cpp
set(commit "")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  # A tree with changes not committed says so ("-dirty").
  execute_process(COMMAND ${GIT} -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(commit "")
  endif()
endif()
set(text "// Made by cmake/BuildInfo.cmake at build time.
#include \"app/BuildInfo.h\"

namespace app {
const char* BuildInfo::Version() { return \"${VERSION}\"; }
const char* BuildInfo::Commit() { return \"${commit}\"; }
}  // namespace app
")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
