# Small helpers shared by the kelmora build.

# On Windows the programs link the GCC and C++ runtimes statically, so that
# nothing but the system's DLLs is needed beside them.
function(kelmora_static_runtime target)
    if(MINGW)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
endfunction()

# kelmora_library_code(target [AVX_SOURCES src...])
# The code of the two libraries, in their own targets and in the static and
# object libraries they are linked from: position-independent (a static
# library goes into a shared one), hidden (each shared library exports only
# its list), compiled with the library's floating-point flags (kelmora_fp) and
# kelmora's warnings. AVX_SOURCES are the target's sources that use 256-bit
# registers: GCC does not align the Windows x64 stack to 32 bytes for those
# it spills, so for MinGW the assembler turns their aligned moves into
# unaligned ones (as fast on aligned data).
function(kelmora_library_code target)
    cmake_parse_arguments(ARG "" "" "AVX_SOURCES" ${ARGN})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:kelmora_fp> $<BUILD_INTERFACE:kelmora_warnings>)
    if(MINGW AND ARG_AVX_SOURCES)
        set_property(SOURCE ${ARG_AVX_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -Wa,-muse-unaligned-vector-move)
    endif()
endfunction()

# kelmora_windows_dll(target DESCRIPTION text [RC_INCLUDE file])
# On Windows, the shared library `target` is the DLL target.dll (MinGW import
# library libtarget.dll.a) with a version resource from the project version
# (and the VALUE lines of RC_INCLUDE, a file made at build time, among its
# strings) and the C and C++ runtimes linked statically.
function(kelmora_windows_dll target)
    cmake_parse_arguments(ARG "" "DESCRIPTION;RC_INCLUDE" "" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    set(KELMORA_RC_MODULE ${target})
    set(KELMORA_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(KELMORA_RC_EXTRA "")
    if(ARG_RC_INCLUDE)
        set(KELMORA_RC_EXTRA "#include \"${ARG_RC_INCLUDE}\"")
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
            OBJECT_DEPENDS ${ARG_RC_INCLUDE})
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX lib)
    kelmora_static_runtime(${target})
endfunction()

# Reads the export list (.def) into two lists: names and their ordinals, in
# the order of the file. Every line is one of: blank, a comment (from ';' to
# the end of the line), "LIBRARY <module>", "EXPORTS", or an entry
# "NAME @ordinal" after EXPORTS. Anything else stops the configuration with
# the line, so that the list cannot hold a name that one platform would
# export and another would not. Configuration re-runs when the file changes.
# The module is kelmora unless a fourth argument names another.
function(kelmora_read_exports def_file out_names out_ordinals)
    set(module kelmora)
    if(ARGC GREATER 3)
        set(module "${ARGV3}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def_file}")
    file(READ "${def_file}" text)
    # One list element per line (a ';' in a comment must not split a line).
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names "")
    set(ordinals "")
    set(library "")
    set(in_exports FALSE)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "\\\\?;.*$" "" body "${line}")
        string(STRIP "${body}" body)
        set(where "${def_file}:${number}: '${line}'")
        if(body STREQUAL "")
            continue()
        elseif(body MATCHES "^LIBRARY[ \t]+([A-Za-z0-9_]+)$")
            if(NOT library STREQUAL "" OR in_exports)
                message(FATAL_ERROR "${where}: LIBRARY must come once, before EXPORTS")
            endif()
            set(library "${CMAKE_MATCH_1}")
            if(NOT library STREQUAL module)
                message(FATAL_ERROR "${where}: the module is named ${module}")
            endif()
        elseif(body STREQUAL "EXPORTS")
            if(in_exports)
                message(FATAL_ERROR "${where}: EXPORTS given twice")
            endif()
            set(in_exports TRUE)
        elseif(body MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([1-9][0-9]*)$")
            set(name "${CMAKE_MATCH_1}")
            set(ordinal "${CMAKE_MATCH_2}")
            if(NOT in_exports)
                message(FATAL_ERROR "${where}: an entry before EXPORTS")
            endif()
            if(ordinal GREATER 65535)
                message(FATAL_ERROR "${where}: an ordinal is at most 65535")
            endif()
            if(name IN_LIST names)
                message(FATAL_ERROR "${where}: ${name} is listed twice")
            endif()
            if(ordinal IN_LIST ordinals)
                message(FATAL_ERROR "${where}: ordinal ${ordinal} is listed twice")
            endif()
            list(APPEND names "${name}")
            list(APPEND ordinals "${ordinal}")
        else()
            message(FATAL_ERROR "${where}: not a line of an export list "
                "(LIBRARY kelmora, EXPORTS, or NAME @ORDINAL)")
        endif()
    endforeach()
    if(library STREQUAL "" OR names STREQUAL "")
        message(FATAL_ERROR "${def_file}: needs LIBRARY ${module} and at least one entry after EXPORTS")
    endif()
    set(${out_names} "${names}" PARENT_SCOPE)
    set(${out_ordinals} "${ordinals}" PARENT_SCOPE)
endfunction()

# kelmora_export_list(target def_file): the shared library `target` exports
# exactly the names of def_file (module name: the target's), on every
# platform. Windows links its export directory (names and ordinals) from the
# .def; ELF platforms get a version script made from the same list, with
# everything else local.
function(kelmora_export_list target def_file)
    kelmora_read_exports(${def_file} names ordinals ${target})
    if(WIN32)
        target_sources(${target} PRIVATE ${def_file})
    else()
        list(JOIN names ";\n    " globals)
        set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
        # Rewritten only when its text changes, so that a configure run alone
        # does not relink.
        file(CONFIGURE OUTPUT ${version_script}
            CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n" @ONLY)
        target_link_options(${target} PRIVATE "LINKER:--version-script=${version_script}")
        if(NOT KELMORA_SANITIZE)
            # (A sanitizer's runtime is resolved from the program that loads the library.)
            target_link_options(${target} PRIVATE "LINKER:--no-undefined")
        endif()
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script} ${def_file})
    endif()
endfunction()

# kelmora_add_test(name SOURCES src... [LIBRARIES lib...] [LABELS label...])
# One GoogleTest program registered as one CTest test (kelmora_register_test).
function(kelmora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kelmora_test_support ${ARG_LIBRARIES})
    kelmora_static_runtime(${name})
    kelmora_register_test(${name} LABELS ${ARG_LABELS})
endfunction()

# kelmora_register_test(target [LABELS label...] [ARGS arg...])
# Registers the program `target` as a CTest test. On Windows it is
# registered three times, with the x87 precision set to 53 bits (what Windows
# x64 threads start with), 64 bits (what Wine gives its main thread) and 24
# bits (what some hosts set), through KELMORA_X87_CONTROL, which the program
# applies: the results must not depend on it.
function(kelmora_register_test name)
    cmake_parse_arguments(ARG "" "" "LABELS;ARGS" ${ARGN})
    if(WIN32)
        set(variants "x87-53:0x027F" "x87-64:0x037F" "x87-24:0x007F")
    else()
        set(variants "")
    endif()
    if(variants)
        foreach(variant IN LISTS variants)
            string(REPLACE ":" ";" parts "${variant}")
            list(GET parts 0 suffix)
            list(GET parts 1 control)
            add_test(NAME ${name}-${suffix} COMMAND ${name} ${ARG_ARGS})
            set_tests_properties(${name}-${suffix} PROPERTIES ENVIRONMENT "KELMORA_X87_CONTROL=${control}")
            if(ARG_LABELS)
                set_tests_properties(${name}-${suffix} PROPERTIES LABELS "${ARG_LABELS}")
            endif()
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
        if(ARG_LABELS)
            set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
        endif()
    endif()
endfunction()

# kelmora_mex(output source runpath): a MEX file built by Octave's mkoctfile --mex from one C
# source over kelmora_array, finding the library through `runpath` ($ORIGIN: beside itself).
function(kelmora_mex output source runpath)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DMKOCTFILE=${KELMORA_MKOCTFILE} -DSOURCE=${source}
            -DOUTPUT=${output} -DINCLUDE=${PROJECT_SOURCE_DIR}/kelmora/array/include
            -DLIBRARY_DIR=$<TARGET_FILE_DIR:kelmora_array> -DRUNPATH=${runpath}
            -P ${PROJECT_SOURCE_DIR}/cmake/KelmoraMex.cmake
        DEPENDS ${source} kelmora_array ${PROJECT_SOURCE_DIR}/kelmora/array/include/kelmora_array.h
            ${PROJECT_SOURCE_DIR}/cmake/KelmoraMex.cmake
        COMMENT "MEX file ${output}"
        VERBATIM)
endfunction()
