# Fails for any `#include "../` in the project's sources: a library takes
# another's headers by linking it, which the include paths then show.
file(GLOB_RECURSE files
    "${ROOT}/engine/*" "${ROOT}/state/*" "${ROOT}/presets/*" "${ROOT}/panel/*" "${ROOT}/editor/*"
    "${ROOT}/plugin/*" "${ROOT}/tools/*" "${ROOT}/tests/*" "${ROOT}/bench/*")
list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")
if(NOT files)
    message(FATAL_ERROR "No sources found under ${ROOT}")
endif()

set(found "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "Includes by a path out of the file's folder; link the library that owns the header instead:${found}")
endif()
