# Walls the compiler keeps between the floors (`corvane_walls`, built by
# scripts/test.sh, not by a plain build):
# - every header of a library compiles on its own, with only that library's
#   include paths and settings, so a header cannot lean on what its includer
#   happened to include before it, nor on a floor its library does not link;
# - no file reaches into another folder by a relative path, which would get
#   round the include paths.

add_custom_target(corvane_walls
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${CMAKE_SOURCE_DIR}" -P "${CMAKE_CURRENT_LIST_DIR}/RefuseRelativeIncludes.cmake"
    COMMENT "Checking that no file includes by a path out of its folder"
    VERBATIM)

# corvane_compile_headers_alone(target [WITHOUT_GUI] header...)
# One translation unit per header, compiled with the target's include paths,
# definitions and options and nothing else. WITHOUT_GUI: neither the headers
# nor the target's own sources may reach the framework's graphics or GUI.
function(corvane_compile_headers_alone target)
    cmake_parse_arguments(ARG "WITHOUT_GUI" "" "" ${ARGN})
    set(files ${ARG_UNPARSED_ARGUMENTS})
    set(check "")
    if(ARG_WITHOUT_GUI)
        get_target_property(own_sources ${target} SOURCES)
        list(APPEND files ${own_sources})
        string(CONCAT check "#if defined (JUCE_GRAPHICS_H_INCLUDED) || defined (JUCE_GUI_BASICS_H_INCLUDED)\n"
                            " #error \"${target} must not reach the framework's graphics or GUI\"\n#endif\n")
    endif()

    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}-headers-alone")
    set(sources)
    foreach(file IN LISTS files)
        get_filename_component(path "${file}" ABSOLUTE)
        string(MAKE_C_IDENTIFIER "${file}" id)
        file(CONFIGURE OUTPUT "${out}/${id}.cpp" CONTENT "#include \"${path}\"\n${check}")
        list(APPEND sources "${out}/${id}.cpp")
    endforeach()

    add_library(${target}_headers_alone OBJECT EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    add_dependencies(corvane_walls ${target}_headers_alone)
endfunction()
