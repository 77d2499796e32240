# Debian's JUCE 7.0.5 VST3 wrapper, compiled into the plug-in, lets a host
# crash it: a damaged state trailer sends it reading outside the block, a block
# larger than prepared overruns its scratch buffers, and it allocates on every
# block. The plug-in builds its own copy of the wrapper with fixes.patch
# applied; the rest of the framework stays as Debian ships it.

set(corvane_wrapper_source "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(corvane_common_source "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(corvane_wrapper_patch "${CMAKE_CURRENT_LIST_DIR}/fixes.patch")
set(corvane_wrapper_dir "${CMAKE_BINARY_DIR}/patched-vst3-wrapper")
set(corvane_wrapper_work "${corvane_wrapper_dir}/work")

file(REMOVE_RECURSE "${corvane_wrapper_work}")
file(MAKE_DIRECTORY "${corvane_wrapper_work}")
file(COPY "${corvane_wrapper_source}" "${corvane_common_source}" DESTINATION "${corvane_wrapper_work}")

find_program(CORVANE_PATCH_PROGRAM patch REQUIRED)
execute_process(
    COMMAND "${CORVANE_PATCH_PROGRAM}" -p1 --batch --forward --silent -i "${corvane_wrapper_patch}"
    WORKING_DIRECTORY "${corvane_wrapper_work}"
    RESULT_VARIABLE corvane_patch_result
    OUTPUT_VARIABLE corvane_patch_output
    ERROR_VARIABLE corvane_patch_output)
if(NOT corvane_patch_result EQUAL 0)
    message(FATAL_ERROR "The VST3 wrapper fixes do not apply to this JUCE (${JUCE_MODULES_DIR}); "
                        "they were made for Debian's JUCE 7.0.5.\n${corvane_patch_output}")
endif()

# Copied only when changed, so a new configure does not rebuild the wrapper.
foreach(corvane_file juce_VST3_Wrapper.cpp juce_VST3Common.h)
    file(COPY_FILE "${corvane_wrapper_work}/${corvane_file}" "${corvane_wrapper_dir}/${corvane_file}" ONLY_IF_DIFFERENT)
endforeach()
file(CONFIGURE OUTPUT "${corvane_wrapper_dir}/juce_audio_plugin_client_VST3.cpp"
     CONTENT "#include \"juce_VST3_Wrapper.cpp\"\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${corvane_wrapper_patch}" "${corvane_wrapper_source}" "${corvane_common_source}")

# The wrapper target compiles this copy in place of the module's own.
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    "${corvane_wrapper_dir}/juce_audio_plugin_client_VST3.cpp")
# The wrapper's own "../utility/..." includes resolve against the module folder.
target_include_directories(Corvane_VST3 PRIVATE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
