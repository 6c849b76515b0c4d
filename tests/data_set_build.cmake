# The build refuses every malformed data set file, with the reader's one
# line naming the file, the line and the key: kelmora-data-set-gen, as the
# build runs it, on each file of fixtures/data/malformed (and on a missing
# file, a directory and a file of 10^7 bytes), against the messages of
# malformed/messages.txt, which data_set_files_test.cpp expects at run
# time. The valid files are generated.
#   -DGENERATOR= -DEMULATOR= -DDATA= (fixtures/data) -DWORKDIR= -DWINE_PATHS=
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/kelmora/props)

function(host_path out path)
    if(WINE_PATHS)
        set(${out} "Z:${path}" PARENT_SCOPE)
    else()
        set(${out} "${path}" PARENT_SCOPE)
    endif()
endfunction()

# run(FILE SHOWN_AS expected-message): the generator must fail with exactly
# "SHOWN_AS: message" on stderr, and write nothing.
function(refused file expected)
    host_path(in ${file})
    host_path(out ${WORKDIR})
    file(REMOVE ${WORKDIR}/kelmora/props/builtin.hpp)
    execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${in} ${out}
        RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
    if(status EQUAL 0)
        message(FATAL_ERROR "${file}: the generator accepted it")
    endif()
    string(REGEX REPLACE "\r?\n$" "" stderr "${stderr}")
    if(NOT stderr STREQUAL "${in}: ${expected}")
        message(FATAL_ERROR "${file}:\n  got      '${stderr}'\n  expected '${in}: ${expected}'")
    endif()
    if(EXISTS ${WORKDIR}/kelmora/props/builtin.hpp)
        message(FATAL_ERROR "${file}: refused, yet tables were written")
    endif()
endfunction()

# messages.txt: "NAME: message" for each malformed file.
file(STRINGS ${DATA}/malformed/messages.txt lines)
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
        continue()
    endif()
    string(FIND "${line}" ": " colon)
    string(SUBSTRING "${line}" 0 ${colon} name)
    math(EXPR from "${colon} + 2")
    string(SUBSTRING "${line}" ${from} -1 expected)
    refused(${DATA}/malformed/${name}.toml "${expected}")
    math(EXPR count "${count} + 1")
endforeach()
if(count LESS 17)
    message(FATAL_ERROR "only ${count} malformed cases in ${DATA}/malformed/messages.txt")
endif()

refused(${DATA}/no-such-file.toml "cannot be read: No such file or directory")
refused(${DATA} "is a directory, not a data set file")
string(REPEAT "a" 10000 kilo)
string(REPEAT "${kilo}" 1000 big)
file(WRITE ${WORKDIR}/big.toml "${big}")
refused(${WORKDIR}/big.toml "more than 1048576 bytes; a data set file has at most 1048576")

foreach(name twice five sixteen malformed/base-valid)
    host_path(in ${DATA}/${name}.toml)
    host_path(out ${WORKDIR})
    execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${in} ${out} RESULT_VARIABLE status ERROR_VARIABLE stderr)
    if(NOT status EQUAL 0 OR NOT EXISTS ${WORKDIR}/kelmora/props/builtin.hpp)
        message(FATAL_ERROR "${name}.toml: not generated: ${stderr}")
    endif()
endforeach()
