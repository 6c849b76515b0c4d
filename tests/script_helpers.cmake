# Helpers of the CMake-script tests (cmake -P), included by each of them.

# working_directory(<dir> <out_var>): the words that run a command of
# execute_process() in <dir> ("WORKING_DIRECTORY <dir>"), none for an empty
# <dir>.
function(working_directory dir out_var)
    if(dir STREQUAL "")
        set(${out_var} "" PARENT_SCOPE)
    else()
        set(${out_var} WORKING_DIRECTORY "${dir}" PARENT_SCOPE)
    endif()
endfunction()

# empty_folder(<dir>): <dir> made anew, empty.
function(empty_folder dir)
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
endfunction()

# run(COMMAND <program> [args...] [WORKING_DIRECTORY <dir>]): runs the
# program and stops the script, with the program's output, unless it exits
# with 0. Its standard output is left in last_output. Without
# WORKING_DIRECTORY it runs in RUN_DIRECTORY where the script sets one, else
# in the script's own current folder.
function(run)
    cmake_parse_arguments(R "" "WORKING_DIRECTORY" "COMMAND" ${ARGN})
    if(NOT R_WORKING_DIRECTORY AND DEFINED RUN_DIRECTORY)
        set(R_WORKING_DIRECTORY ${RUN_DIRECTORY})
    endif()
    working_directory("${R_WORKING_DIRECTORY}" where)
    execute_process(COMMAND ${R_COMMAND} ${where}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${R_COMMAND}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

# case_result(<name> <detail> <problems> <stdout> <stderr>): the verdict on
# one case of a script: "ok: <name>", or an error naming the case (and
# <detail>, such as its arguments) with its problems and the program's
# output. A failed case counts for finish_cases().
function(case_result name detail problems out err)
    if(problems STREQUAL "")
        message(STATUS "ok: ${name}")
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY KELMORA_FAILED_CASES "${name}")
    if(NOT detail STREQUAL "")
        set(detail " (${detail})")
    endif()
    message(SEND_ERROR "case '${name}'${detail}:\n${problems}stdout:\n${out}\nstderr:\n${err}")
endfunction()

# fail_case(<name> <message>): a case found failing outside case_result().
function(fail_case name text)
    set_property(GLOBAL APPEND PROPERTY KELMORA_FAILED_CASES "${name}")
    message(SEND_ERROR "case '${name}': ${text}")
endfunction()

# finish_cases(): at the end of a script, stops it if any case failed.
function(finish_cases)
    get_property(failed GLOBAL PROPERTY KELMORA_FAILED_CASES)
    list(LENGTH failed n)
    if(n GREATER 0)
        message(FATAL_ERROR "${n} failures")
    endif()
endfunction()

# check_exit(<problems_var> <status> <expected> <stderr> [<regex>...]): what
# every kelmora-probe case checks of a run: its exit status is <expected>,
# its standard error matches each regex, and a usage error (exit 2) is one
# line. Appends what is wrong to the list of problems in <problems_var>.
function(check_exit problems_var status expected err)
    set(problems "${${problems_var}}")
    if(NOT status STREQUAL expected)
        string(APPEND problems "  exit status ${status}, expected ${expected}\n")
    endif()
    foreach(re IN LISTS ARGN)
        if(NOT err MATCHES "${re}")
            string(APPEND problems "  stderr does not match: ${re}\n")
        endif()
    endforeach()
    if(expected STREQUAL "2")
        check_usage_error("${err}" problems)
    endif()
    set(${problems_var} "${problems}" PARENT_SCOPE)
endfunction()

# A usage error of kelmora-probe (exit 2) is exactly one line on stderr,
# naming what is wrong: appends to the list of problems in <problems_var>
# unless it is.
function(check_usage_error err problems_var)
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines n)
    if(NOT n EQUAL 1 OR NOT err MATCHES "^kelmora-probe: ")
        set(${problems_var} "${${problems_var}}  stderr is not one 'kelmora-probe: ...' line: ${err}\n" PARENT_SCOPE)
    endif()
endfunction()
