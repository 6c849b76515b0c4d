# Builds tests/subproject, which adds kelmora with add_subdirectory(), and
# checks that it brings the library alone: no tests, no install rules, no
# private headers. Called by CTest with -DSOURCE_DIR (kelmora's sources),
# -DPROJECT_DIR (tests/subproject) and -DWORKDIR.

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)

file(REMOVE_RECURSE ${WORKDIR})
set(build ${WORKDIR}/build)
run(COMMAND ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${build} -DKELMORA_SOURCE_DIR=${SOURCE_DIR}
    -DCMAKE_BUILD_TYPE=Release)
run(COMMAND ${CMAKE_COMMAND} --build ${build} --target consumer)
run(COMMAND ${build}/consumer)
message(STATUS "consumer: ${last_output}")

# No tests were added to the outer project.
run(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} -N)
if(NOT last_output MATCHES "Total Tests: 0")
    message(FATAL_ERROR "the subproject build has tests:\n${last_output}")
endif()

# No install rules: installing the outer project installs nothing.
run(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${WORKDIR}/prefix)
file(GLOB_RECURSE installed ${WORKDIR}/prefix/*)
if(installed)
    message(FATAL_ERROR "the subproject build installed: ${installed}")
endif()

foreach(name props_components_hpp kelmora_props_components_hpp entry_packed_hpp)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target private_${name}
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
        message(FATAL_ERROR "a private header is reachable through kelmora::kelmora (${name})")
    endif()
endforeach()
message(STATUS "subproject build: the library alone")
