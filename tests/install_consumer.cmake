# Installs the build into a fresh prefix (or takes -DPREFIX, a prefix made
# otherwise, such as an unpacked package), builds the consumer project against
# it with find_package(kelmora), and runs the consumer and the installed probe.
# Called by CTest with -DBUILD_DIR or -DPREFIX, -DSOURCE_DIR, -DWORKDIR, and
# -DTARGET_SYSTEM (CMAKE_SYSTEM_NAME of the build), and for a cross build
# -DTOOLCHAIN and -DEMULATOR.

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)

file(REMOVE_RECURSE ${WORKDIR})
if(PREFIX)
    set(prefix ${PREFIX})
else()
    set(prefix ${WORKDIR}/prefix)
    run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORKDIR}/build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
    # A cross build searches for packages below its find roots only.
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${prefix})
endif()
run(COMMAND ${configure})
# The package found is the one in the prefix.
file(STRINGS ${WORKDIR}/build/CMakeCache.txt found REGEX "^kelmora_DIR:")
string(REGEX REPLACE "^kelmora_DIR:[A-Z]+=" "" found "${found}")
file(REAL_PATH ${prefix} real_prefix)
file(REAL_PATH "${found}" real_found)
string(FIND "${real_found}" "${real_prefix}/" at)
if(NOT at EQUAL 0)
    message(FATAL_ERROR "find_package(kelmora) found '${found}', not the package in ${prefix}")
endif()
run(COMMAND ${CMAKE_COMMAND} --build ${WORKDIR}/build)

file(GLOB consumer ${WORKDIR}/build/consumer ${WORKDIR}/build/consumer.exe)
run(COMMAND ${EMULATOR} ${consumer})
message(STATUS "consumer: ${last_output}")
file(GLOB array_consumer ${WORKDIR}/build/array-consumer ${WORKDIR}/build/array-consumer.exe)
run(COMMAND ${EMULATOR} ${array_consumer})
message(STATUS "array consumer: ${last_output}")

# The installed probe finds the installed library, by its run-time name
# (the development link is not needed), whatever the current folder holds:
# it is started from a folder with a decoy of the library's file names.
if(NOT TARGET_SYSTEM STREQUAL "Windows")
    file(GLOB development_link ${prefix}/lib*/libkelmora.so ${prefix}/lib/*/libkelmora.so)
    file(REMOVE ${development_link})
endif()
set(decoy ${WORKDIR}/decoy)
file(MAKE_DIRECTORY ${decoy})
foreach(name kelmora.dll libkelmora.so libkelmora.so.1)
    file(COPY_FILE ${DECOY} ${decoy}/${name})
endforeach()
file(GLOB probe ${prefix}/bin/kelmora-probe ${prefix}/bin/kelmora-probe.exe)
execute_process(COMMAND ${EMULATOR} ${probe} --format json WORKING_DIRECTORY ${decoy}
    RESULT_VARIABLE status OUTPUT_VARIABLE last_output ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "installed probe failed (${status}):\n${last_output}\n${err}")
endif()
if(NOT last_output MATCHES "\"QUORAX_PUAVMOLW\": \\[8\\.503250122070312\\]")
    message(FATAL_ERROR "installed probe printed:\n${last_output}")
endif()
if(last_output MATCHES "decoy" OR (NOT TARGET_SYSTEM STREQUAL "Windows" AND NOT last_output MATCHES "\"library\": \"${prefix}/"))
    message(FATAL_ERROR "installed probe did not load the installed library:\n${last_output}")
endif()
message(STATUS "installed probe: ${last_output}")
