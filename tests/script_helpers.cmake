# Helpers of the CMake-script tests (cmake -P), included by each of them.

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
    set(where "")
    if(R_WORKING_DIRECTORY)
        set(where WORKING_DIRECTORY ${R_WORKING_DIRECTORY})
    endif()
    execute_process(COMMAND ${R_COMMAND} ${where}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${R_COMMAND}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()
