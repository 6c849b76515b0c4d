# Small helpers shared by the kelmora build.

# On Windows the programs link the GCC and C++ runtimes statically, so that
# nothing but the system's DLLs is needed beside them.
function(kelmora_static_runtime target)
    if(MINGW)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
endfunction()

# Reads the export list (.def) into two lists: names and their ordinals, in
# the order of the file.
function(kelmora_read_exports def_file out_names out_ordinals)
    file(STRINGS "${def_file}" lines REGEX "^[ \t]*QUORAX_[A-Z0-9_]+[ \t]+@[0-9]+")
    set(names "")
    set(ordinals "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "(QUORAX_[A-Z0-9_]+)[ \t]+@([0-9]+)" _ "${line}")
        list(APPEND names "${CMAKE_MATCH_1}")
        list(APPEND ordinals "${CMAKE_MATCH_2}")
    endforeach()
    set(${out_names} "${names}" PARENT_SCOPE)
    set(${out_ordinals} "${ordinals}" PARENT_SCOPE)
endfunction()

# kelmora_add_test(name SOURCES src... [LIBRARIES lib...] [LABELS label...])
# One GoogleTest program registered as one CTest test. On Windows it is
# registered three times, with the x87 precision set to 53 bits (what Windows
# x64 threads start with), 64 bits (what Wine gives its main thread) and 24
# bits (what some hosts set): the results must not depend on it.
function(kelmora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kelmora_test_support ${ARG_LIBRARIES})
    kelmora_static_runtime(${name})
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
            add_test(NAME ${name}-${suffix} COMMAND ${name})
            set_tests_properties(${name}-${suffix} PROPERTIES ENVIRONMENT "KELMORA_X87_CONTROL=${control}")
            if(ARG_LABELS)
                set_tests_properties(${name}-${suffix} PROPERTIES LABELS "${ARG_LABELS}")
            endif()
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        if(ARG_LABELS)
            set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
        endif()
    endif()
endfunction()
