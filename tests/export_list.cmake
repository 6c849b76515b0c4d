# The export list reader: every line of a .def is understood or stops the
# configuration with that line. Called by CTest with -DHELPERS=<the helpers
# file> -DDEF=<kelmora.def> -DWORKDIR=<scratch folder>; it runs itself with
# -DREAD=<file> to read one list.
cmake_minimum_required(VERSION 3.25)

if(DEFINED READ)
    include(${HELPERS})
    kelmora_read_exports(${READ} names ordinals)
    list(JOIN names "," names)
    list(JOIN ordinals "," ordinals)
    message(STATUS "names=${names}")
    message(STATUS "ordinals=${ordinals}")
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
empty_folder(${WORKDIR})

# read_case(NAME <name> FILE <path> (NAMES <a,b,...> ORDINALS <1,2,...> | ERROR <regex>))
function(read_case)
    cmake_parse_arguments(C "" "NAME;FILE;NAMES;ORDINALS;ERROR" "" ${ARGN})
    execute_process(COMMAND ${CMAKE_COMMAND} -DHELPERS=${HELPERS} -DREAD=${C_FILE}
            -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(problem "")
    if(DEFINED C_ERROR)
        if(status EQUAL 0)
            set(problem "read without an error")
        elseif(NOT err MATCHES "${C_ERROR}")
            set(problem "the error does not match ${C_ERROR}")
        endif()
    elseif(NOT status EQUAL 0)
        set(problem "stopped")
    elseif(NOT out MATCHES "names=${C_NAMES}\n" OR NOT out MATCHES "ordinals=${C_ORDINALS}\n")
        set(problem "read other names or ordinals than ${C_NAMES} / ${C_ORDINALS}")
    endif()
    if(problem)
        set(problem "  ${problem}\n")
    endif()
    case_result("${C_NAME}" "" "${problem}" "${out}" "${err}")
endfunction()

read_case(NAME "the library's own list" FILE ${DEF}
    NAMES "QUORAX_PUAVMOLW,QUORAX_PUGDH,QUORAX_PUGENTHM,QUORAX_PUGHCAPMCV,QUORAX_PUGISOPP,QUORAX_PUGMTC,QUORAX_PUGVISC,QUORAX_PUMOLWTS"
    ORDINALS "1,2,3,4,5,6,7,8")

# list_case(<name> <text of the list> <a,b,... or "error"> <1,2,... or a regex of the error>)
set(number 0)
function(list_case name text expect detail)
    math(EXPR n "${number} + 1")
    set(number ${n} PARENT_SCOPE)
    set(file ${WORKDIR}/case${n}.def)
    file(WRITE ${file} "${ARGV1}")
    if(expect STREQUAL "error")
        # CMake reflows an error message: any blanks may become one, or a line break.
        string(REGEX REPLACE "[ ]+" "[ \n]+" detail "${detail}")
        read_case(NAME "${name}" FILE ${file} ERROR "case${n}\\.def${detail}")
    else()
        read_case(NAME "${name}" FILE ${file} NAMES "${expect}" ORDINALS "${detail}")
    endif()
endfunction()

set(head "\; an export list\nLIBRARY kelmora\nEXPORTS\n")
list_case("comments, blanks, CRLF and any name"
    "${head}\n    QUORAX_A @1 \; the first\r\n\r\n  OTHER_B\t@2\n" "QUORAX_A,OTHER_B" "1,2")
list_case("an entry without its ordinal" "${head}    QUORAX_A @1\n    QUORAX_B   2\n"
    error ":5: '    QUORAX_B   2'")
list_case("an ordinal with a flag" "${head}    QUORAX_A @1 NONAME\n"
    error ":4: '    QUORAX_A @1 NONAME'")
list_case("a name listed twice" "${head}    QUORAX_A @1\n    QUORAX_A @2\n"
    error ":5: .*QUORAX_A is listed twice")
list_case("an ordinal listed twice" "${head}    QUORAX_A @1\n    QUORAX_B @1\n"
    error ":5: .*ordinal 1 is listed twice")
list_case("an ordinal of zero" "${head}    QUORAX_A @0\n" error ":4: '    QUORAX_A @0'")
list_case("an ordinal past 65535" "${head}    QUORAX_A @65536\n" error ":4: .*at most 65535")
list_case("an entry before EXPORTS" "LIBRARY kelmora\n    QUORAX_A @1\nEXPORTS\n"
    error ":2: .*before EXPORTS")
list_case("another module name" "LIBRARY other\nEXPORTS\n    QUORAX_A @1\n" error ":1: .*named kelmora")
list_case("another statement" "${head}DESCRIPTION \"x\"\n    QUORAX_A @1\n"
    error ":4: 'DESCRIPTION \"x\"'")
list_case("no entry" "${head}" error ": needs LIBRARY kelmora and at least one entry")

finish_cases()
