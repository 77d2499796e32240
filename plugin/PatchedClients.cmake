# The plug-in compiles patched copies of a few of Debian's JUCE 7.0.5 files;
# the rest of the framework stays as Debian ships it:
# - the VST3 wrapper (with juce_VST3Common.h) and the LV2 client: first faults
#   that let a host crash the plug-in or make it allocate on the audio thread;
#   then, in the LV2 client, the bundle's units, class and licence, and
#   mistakes in the bundle the framework writes; last, both clients build and
#   destroy the processor while the plug-in's message thread is held;
# - the message thread lock (juce_events) and the Linux windows' frame timer
#   (juce_gui_basics).
# One patch per fault, applied in the order listed. Each patch's header says
# what the fault is, how it shows, and which test proves the fix.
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
# Copies the files, applies the patches (paths from this folder) in order, and
# compiles ENTRY in place of the module's own source for the format.
function(corvane_patch_plugin_client format)
    cmake_parse_arguments(ARG "" "ENTRY" "PATCHES;FILES" ${ARGN})
    list(TRANSFORM ARG_PATCHES PREPEND "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/")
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
    PATCHES
        vst3-wrapper/state-trailer-size.patch
        vst3-wrapper/private-state-data.patch
        vst3-wrapper/negative-sample-count.patch
        vst3-wrapper/blocks-larger-than-prepared.patch
        vst3-wrapper/no-allocation-per-block.patch
        vst3-wrapper/ordered-lifecycle.patch
    ENTRY juce_VST3_Wrapper.cpp
    FILES "${corvane_client_dir}/VST3/juce_VST3_Wrapper.cpp" "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
# The wrapper's own "../utility/..." includes resolve against the module folder.
target_include_directories(Corvane_VST3 PRIVATE "${corvane_client_dir}/VST3")

corvane_patch_plugin_client(LV2
    PATCHES
        # Faults that can crash the host
        lv2-client/state-size-check.patch
        lv2-client/no-exceptions-into-host.patch
        # What the bundle says of the plug-in
        lv2-client/parameter-units.patch
        lv2-client/plugin-class-and-licence.patch
        # Mistakes in the bundle the framework writes
        lv2-client/boolean-switches.patch
        lv2-client/program-property.patch
        lv2-client/scale-point-units.patch
        lv2-client/doap-project.patch
        lv2-client/empty-maintainer-links.patch
        lv2-client/ui-feature-lists.patch
        # Last: made against the result of all the above
        lv2-client/ordered-lifecycle.patch
    ENTRY juce_LV2_Client.cpp
    FILES "${corvane_client_dir}/LV2/juce_LV2_Client.cpp")

# The module's own source with one of its files replaced by a patched copy
# (the patch's path from this folder): the source is copied with its includes
# pointing back into the module, but for each patched file, which it takes from
# the copy.
function(corvane_patch_module_source module patch)
    set(files ${ARGN})
    set(patch "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${patch}")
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

corvane_patch_module_source(juce_gui_basics gui-basics/idle-frame-timer.patch
    native/juce_linux_Windowing.cpp)

corvane_patch_module_source(juce_events events/message-lock.patch
    messages/juce_MessageManager.cpp)
