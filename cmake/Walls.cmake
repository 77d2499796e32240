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

# corvane_compile_headers_alone(target header...)
# One translation unit per header, compiled with the target's include paths,
# definitions and options and nothing else.
function(corvane_compile_headers_alone target)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}-headers-alone")
    set(sources)
    foreach(header IN LISTS ARGN)
        get_filename_component(path "${header}" ABSOLUTE)
        string(MAKE_C_IDENTIFIER "${header}" id)
        file(CONFIGURE OUTPUT "${out}/${id}.cpp" CONTENT "#include \"${path}\"\n")
        list(APPEND sources "${out}/${id}.cpp")
    endforeach()

    add_library(${target}_headers_alone OBJECT EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${target}_headers_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    add_dependencies(corvane_walls ${target}_headers_alone)
endfunction()
