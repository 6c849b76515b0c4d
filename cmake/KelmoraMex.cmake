# Builds one MEX file with mkoctfile --mex (called by kelmora_mex): -DMKOCTFILE -DSOURCE
# -DOUTPUT -DINCLUDE -DLIBRARY_DIR -DRUNPATH. The warnings are the library's; mkoctfile runs
# its link through a shell, so the run path's $ reaches it escaped.
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REPLACE "$" "\\$" runpath "${RUNPATH}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "CFLAGS=-O2 -std=c99 -Wall -Wextra -Wconversion"
        ${MKOCTFILE} --mex -I${INCLUDE} ${SOURCE} -L${LIBRARY_DIR} -lkelmora_array
        "-Wl,-rpath,${runpath}" -o ${OUTPUT}
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "mkoctfile --mex ${SOURCE} failed (${status})")
endif()
