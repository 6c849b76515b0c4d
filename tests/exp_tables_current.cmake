# Runs the table generator and fails unless its output is the committed header.
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${rc}")
endif()
file(READ ${OUTPUT} generated)
file(READ ${COMMITTED} committed)
if(NOT generated STREQUAL committed)
    message(FATAL_ERROR "${COMMITTED} is not what the generator writes; regenerate it:\n"
        "  ${GENERATOR} > ${COMMITTED}")
endif()
