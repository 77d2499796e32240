# Debian's JUCE 7.0.5 plug-in clients, compiled into the plug-in, let a host
# crash it:
# - the VST3 wrapper reads outside the block for a damaged state trailer,
#   overruns its scratch buffers for a block larger than prepared, and
#   allocates on every block;
# - the LV2 client trusts the size written in front of its saved state, and an
#   exception thrown there ends the host's process; the bundle description it
#   writes fails the LV2 schemas and gives the parameters no units;
# - both build the processor on the host's thread while the plug-in's own
#   message thread may already run its timers, and the LV2 client destroys it
#   there too (ordered-lifecycle.patch).
# The plug-in builds its own copy of each with the fixes in vst3-wrapper/ and
# lv2-client/ applied; the rest of the framework stays as Debian ships it, but
# for the message thread lock and the Linux windowing below.
# Configuring fails if a patch no longer applies.

find_program(CORVANE_PATCH_PROGRAM patch REQUIRED)

# Applies `patch` to the copies in `work`; fails the configure step if it does not apply.
function(corvane_apply_patch what patch work)
    execute_process(
        COMMAND "${CORVANE_PATCH_PROGRAM}" -p1 --batch --forward --silent -i "${patch}"
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The ${what} fixes (${patch}) do not apply to this JUCE (${JUCE_MODULES_DIR}); "
                            "they were made for Debian's JUCE 7.0.5.\n${output}")
    endif()
endfunction()

# corvane_patch_plugin_client(FORMAT PATCHES patch... ENTRY file FILES file...)
# Copies the files, applies the patches in order, and compiles ENTRY in place
# of the module's own source for the format.
function(corvane_patch_plugin_client format)
    cmake_parse_arguments(ARG "" "ENTRY" "PATCHES;FILES" ${ARGN})
    set(files ${ARG_FILES})
    set(entry ${ARG_ENTRY})
    string(TOLOWER "${format}" lower)
    set(dir "${CMAKE_BINARY_DIR}/patched-${lower}-client")
    set(work "${dir}/work")

    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    file(COPY ${files} DESTINATION "${work}")

    foreach(patch IN LISTS ARG_PATCHES)
        corvane_apply_patch("${format} client" "${patch}" "${work}")
    endforeach()

    # Copied only when changed, so a new configure does not rebuild the client.
    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        file(COPY_FILE "${work}/${name}" "${dir}/${name}" ONLY_IF_DIFFERENT)
    endforeach()
    file(CONFIGURE OUTPUT "${dir}/juce_audio_plugin_client_${format}.cpp" CONTENT "#include \"${entry}\"\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_PATCHES} ${files})

    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES
        "${dir}/juce_audio_plugin_client_${format}.cpp")
endfunction()

set(corvane_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")

corvane_patch_plugin_client(VST3
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/vst3-wrapper/fixes.patch" "${CMAKE_CURRENT_LIST_DIR}/vst3-wrapper/ordered-lifecycle.patch"
    ENTRY juce_VST3_Wrapper.cpp
    FILES "${corvane_client_dir}/VST3/juce_VST3_Wrapper.cpp" "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
# The wrapper's own "../utility/..." includes resolve against the module folder.
target_include_directories(Corvane_VST3 PRIVATE "${corvane_client_dir}/VST3")

corvane_patch_plugin_client(LV2
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/lv2-client/fixes.patch" "${CMAKE_CURRENT_LIST_DIR}/lv2-client/ordered-lifecycle.patch"
    ENTRY juce_LV2_Client.cpp
    FILES "${corvane_client_dir}/LV2/juce_LV2_Client.cpp")

# The module's own source with one of its files replaced by a patched copy:
# the source is copied with its includes pointing back into the module, but
# for each patched file, which it takes from the copy.
function(corvane_patch_module_source module patch)
    set(files ${ARGN})
    set(module_dir "${JUCE_MODULES_DIR}/${module}")
    set(dir "${CMAKE_BINARY_DIR}/patched-${module}")
    set(work "${dir}/work")

    file(REMOVE_RECURSE "${work}")
    foreach(file IN LISTS files)
        get_filename_component(subdir "${file}" DIRECTORY)
        file(COPY "${module_dir}/${file}" DESTINATION "${work}/${subdir}")
    endforeach()

    corvane_apply_patch("${module}" "${patch}" "${work}")

    file(READ "${module_dir}/${module}.cpp" source)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module_dir}/\\1\"" source "${source}")
    foreach(file IN LISTS files)
        configure_file("${work}/${file}" "${dir}/${file}" COPYONLY)
        string(REPLACE "#include \"${module_dir}/${file}\"" "#include \"${dir}/${file}\"" source "${source}")
    endforeach()
    # Copied only when changed, so a new configure does not rebuild the module.
    file(WRITE "${work}/${module}.cpp" "${source}")
    configure_file("${work}/${module}.cpp" "${dir}/${module}.cpp" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}" "${module_dir}/${module}.cpp")

    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${module_dir}/${module}.cpp$" "${dir}/${module}.cpp")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${sources})
    set_source_files_properties("${dir}/${module}.cpp" PROPERTIES COMPILE_OPTIONS "-w")
endfunction()

# On Linux every window wakes the message thread at the display's frame rate
# (100 Hz without one) even when nothing is drawn: an idle editor would cost
# a share of a core. The fix lets the frame timer rest while a window is idle.
corvane_patch_module_source(juce_gui_basics "${CMAKE_CURRENT_LIST_DIR}/gui-basics/fixes.patch"
    native/juce_linux_Windowing.cpp)

# A thread that takes the message thread's lock may see it gained while the
# message thread is still signalling it, and destroy the lock under it: the
# clients take that lock whenever they build or destroy the processor. The fix
# waits for the message thread to let go first.
corvane_patch_module_source(juce_events "${CMAKE_CURRENT_LIST_DIR}/events/fixes.patch"
    messages/juce_MessageManager.cpp)
