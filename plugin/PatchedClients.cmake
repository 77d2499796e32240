# Debian's JUCE 7.0.5 plug-in clients, compiled into the plug-in, let a host
# crash it:
# - the VST3 wrapper reads outside the block for a damaged state trailer,
#   overruns its scratch buffers for a block larger than prepared, and
#   allocates on every block;
# - the LV2 client trusts the size written in front of its saved state, and an
#   exception thrown there ends the host's process; the bundle description it
#   writes fails the LV2 schemas and gives the parameters no units.
# The plug-in builds its own copy of each with the fixes in vst3-wrapper/ and
# lv2-client/ applied; the rest of the framework stays as Debian ships it.
# Configuring fails if a patch no longer applies.

find_program(CORVANE_PATCH_PROGRAM patch REQUIRED)

# Copies the files, patches them, and compiles `entry` in place of the module's
# own source for the format.
function(corvane_patch_plugin_client format patch entry)
    set(files ${ARGN})
    string(TOLOWER "${format}" lower)
    set(dir "${CMAKE_BINARY_DIR}/patched-${lower}-client")
    set(work "${dir}/work")

    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    file(COPY ${files} DESTINATION "${work}")

    execute_process(
        COMMAND "${CORVANE_PATCH_PROGRAM}" -p1 --batch --forward --silent -i "${patch}"
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The ${format} client fixes (${patch}) do not apply to this JUCE (${JUCE_MODULES_DIR}); "
                            "they were made for Debian's JUCE 7.0.5.\n${output}")
    endif()

    # Copied only when changed, so a new configure does not rebuild the client.
    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        file(COPY_FILE "${work}/${name}" "${dir}/${name}" ONLY_IF_DIFFERENT)
    endforeach()
    file(CONFIGURE OUTPUT "${dir}/juce_audio_plugin_client_${format}.cpp" CONTENT "#include \"${entry}\"\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}" ${files})

    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES
        "${dir}/juce_audio_plugin_client_${format}.cpp")
endfunction()

set(corvane_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")

corvane_patch_plugin_client(VST3 "${CMAKE_CURRENT_LIST_DIR}/vst3-wrapper/fixes.patch" juce_VST3_Wrapper.cpp
    "${corvane_client_dir}/VST3/juce_VST3_Wrapper.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
# The wrapper's own "../utility/..." includes resolve against the module folder.
target_include_directories(Corvane_VST3 PRIVATE "${corvane_client_dir}/VST3")

corvane_patch_plugin_client(LV2 "${CMAKE_CURRENT_LIST_DIR}/lv2-client/fixes.patch" juce_LV2_Client.cpp
    "${corvane_client_dir}/LV2/juce_LV2_Client.cpp")
