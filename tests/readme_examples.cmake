# Checks README.md against the programs as they are. Each "$ kelmora-probe
# ..." of a fenced block is run (a path under build/default/bin/ taken from
# this build, a picture under docs/ written to a scratch folder instead), and
# what it prints must be what the README shows, line by line, blanks at line
# ends aside, with the build's folder printed as the README's /src/kelmora;
# "$ echo $?" shows the exit status of the command before it.
# The examples' commands (compilers, the programs they make, the Python
# environment) run as they stand, with sh, in a scratch folder that holds
# what the README's reader has at hand: the build as build/default, the
# examples as docs/examples, and an install of the build in prefix, made as
# the README says (cmake --install build/default --prefix prefix). Each
# C, C++, Fortran or Python block the README quotes is a file of
# docs/examples, as it stands. The figures the prose quotes from those runs
# and from the fixture are checked too, every ctest line names its preset
# (so that it works from the clone's root), and every file an install holds
# is named. Called by CTest with -DREADME -DPROBE -DBINDIR -DBUILD_DIR
# -DSOURCE_DIR -DFIXTURE -DWORKDIR, and -DRUN_EXAMPLES (OFF in an
# instrumented build, whose libraries a plain program cannot load), -DOCTAVE
# (Octave, where the build made the MATLAB/Octave package; its example runs with it).

file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/docs ${WORKDIR}/build)
file(REAL_PATH ${BINDIR} BINDIR)
include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
# Where the README's reader stands: the clone's root, here a scratch copy.
set(shown_root /src/kelmora)
file(COPY ${SOURCE_DIR}/docs/examples DESTINATION ${WORKDIR}/docs)
file(COPY ${SOURCE_DIR}/data DESTINATION ${WORKDIR})
file(CREATE_LINK ${BUILD_DIR} ${WORKDIR}/build/default SYMBOLIC)
execute_process(COMMAND ${CMAKE_COMMAND} --install build/default --prefix prefix
    WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status OUTPUT_VARIABLE installed ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install build/default --prefix prefix failed:\n${err}")
endif()

# Text is handled as a list of lines: brackets and semicolons, which a CMake
# list would read, are kept out of it as placeholders.
function(lines_of text out)
    string(REPLACE "[" "<lb>" text "${text}")
    string(REPLACE "]" "<rb>" text "${text}")
    string(REPLACE ";" "<sc>" text "${text}")
    string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(unescape text out)
    string(REPLACE "<lb>" "[" text "${text}")
    string(REPLACE "<rb>" "]" text "${text}")
    string(REPLACE "<sc>" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(last_status "")
set(compare_output "")
# One example: the command after "$ " and the lines the README shows for it.
function(check command expected)
    unescape("${command}" command)
    if(command STREQUAL "echo $?")
        set(got "${last_status}")
    elseif(command MATCHES "^kelmora-probe( (.*))?$")
        separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_2}")
        set(mapped "")
        foreach(a IN LISTS args)
            string(REGEX REPLACE "^build/default/bin/" "${BINDIR}/" a "${a}")
            string(REGEX REPLACE "^docs/" "${WORKDIR}/docs/" a "${a}")
            list(APPEND mapped "${a}")
        endforeach()
        execute_process(COMMAND ${PROBE} ${mapped} RESULT_VARIABLE status OUTPUT_VARIABLE got
            ERROR_VARIABLE err)
        set(last_status "${status}" PARENT_SCOPE)
        string(REPLACE "${BINDIR}/" "${shown_root}/build/default/bin/" got "${got}")
        string(REPLACE "${WORKDIR}/docs/" "docs/" got "${got}")
        if(command MATCHES "^kelmora-probe compare ")
            set(compare_output "${got}" PARENT_SCOPE)
        endif()
    elseif(command MATCHES "^(octave |gcc |g\\+\\+ |gfortran |\\./|env/bin/|/usr/bin/python3 )")
        set(run "${command}")
        if(command MATCHES "^octave ")
            # (Octave's example runs where the build found Octave and made its package.)
            if(NOT OCTAVE)
                message(STATUS "not run without Octave: $ ${command}")
                return()
            endif()
            string(REGEX REPLACE "^octave " "\"${OCTAVE}\" " run "${command}")
        elseif(NOT RUN_EXAMPLES)
            # An instrumented build's libraries need their sanitizer's runtime in
            # the program: the examples are built and run by the plain build.
            message(STATUS "not run in an instrumented build: $ ${command}")
            return()
        endif()
        execute_process(COMMAND sh -c "${run}" WORKING_DIRECTORY ${WORKDIR}
            RESULT_VARIABLE status OUTPUT_VARIABLE got ERROR_VARIABLE err)
        set(last_status "${status}" PARENT_SCOPE)
        if(NOT status EQUAL 0)
            case_result("$ ${command}" "" "  exit status ${status}\n" "${got}" "${err}")
            return()
        endif()
    else()
        fail_case("$ ${command}" "README.md shows an example this test does not run")
        return()
    endif()
    lines_of("${got}" got)
    set(problem "")
    if(NOT got STREQUAL expected)
        string(REPLACE ";" "\n" want_text "${expected}")
        string(REPLACE ";" "\n" got_text "${got}")
        unescape("${want_text}" want_text)
        unescape("${got_text}" got_text)
        set(problem "  README.md shows:\n${want_text}\n  it prints:\n${got_text}\n")
    endif()
    case_result("$ ${command}" "" "${problem}" "" "${err}")
endfunction()

file(READ ${README} readme)
lines_of("${readme}" lines)
set(in_block FALSE)
set(command "")
set(expected "")
set(examples 0)
foreach(line IN LISTS lines ITEMS "```")
    if(line MATCHES "^```")
        if(in_block AND NOT command STREQUAL "")
            check("${command}" "${expected}")
            math(EXPR examples "${examples} + 1")
        endif()
        if(in_block)
            set(in_block FALSE)
        else()
            set(in_block TRUE)
        endif()
        set(command "")
        set(expected "")
    elseif(in_block AND line MATCHES "^\\$ (.*)$")
        if(NOT command STREQUAL "")
            check("${command}" "${expected}")
            math(EXPR examples "${examples} + 1")
        endif()
        set(command "${CMAKE_MATCH_1}")
        set(expected "")
    elseif(in_block AND NOT command STREQUAL "")
        list(APPEND expected "${line}")
    endif()
endforeach()
if(examples LESS 17)
    fail_case("examples" "${examples} found in README.md, fewer than it holds")
endif()

# The size of the compare grid, as the prose quotes it.
string(REGEX REPLACE "[\n ]+" " " prose "${readme}")
if(NOT prose MATCHES "grid of ([0-9,]+) states" OR NOT compare_output MATCHES "\nQUORAX_PUAVMOLW +([0-9]+) ")
    fail_case("compare grid" "README.md quotes no grid size, or no compare was run")
else()
    string(REGEX MATCH "grid of ([0-9,]+) states" _ "${prose}")
    string(REPLACE "," "" quoted "${CMAKE_MATCH_1}")
    string(REGEX MATCH "\nQUORAX_PUAVMOLW +([0-9]+) " _ "${compare_output}")
    if(NOT quoted EQUAL CMAKE_MATCH_1)
        fail_case("compare grid" "README.md quotes ${quoted} states; compare runs ${CMAKE_MATCH_1}")
    endif()
endif()

# The size of the fixture, as the prose quotes it.
file(STRINGS ${FIXTURE} rows REGEX "^exp")
list(LENGTH rows n_rows)
if(NOT prose MATCHES "exp_fixture\\.txt`, ([0-9,]+) arguments")
    fail_case("fixture size" "README.md does not quote the size where it names the fixture")
else()
    string(REPLACE "," "" quoted "${CMAKE_MATCH_1}")
    if(NOT quoted EQUAL n_rows)
        fail_case("fixture size" "README.md quotes ${quoted} arguments; the fixture holds ${n_rows}")
    endif()
endif()

# Each quoted program is an example file as it stands, and each example file
# is quoted or run.
string(REPLACE ";" "<sc>" escaped "${readme}")
string(REPLACE "[" "<lb>" escaped "${escaped}")
string(REPLACE "]" "<rb>" escaped "${escaped}")
string(REGEX MATCHALL "```(c|cpp|fortran|python)\n[^`]*```" blocks "${escaped}")
file(GLOB example_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/examples/*)
set(quoted_files "")
foreach(block IN LISTS blocks)
    unescape("${block}" block)
    string(REGEX REPLACE "^```[a-z]+\n" "" body "${block}")
    string(REGEX REPLACE "```$" "" body "${body}")
    set(found "")
    foreach(f IN LISTS example_files)
        file(READ ${SOURCE_DIR}/${f} content)
        if(content STREQUAL body)
            set(found ${f})
        endif()
    endforeach()
    if(found STREQUAL "")
        string(REGEX MATCH "^[^\n]*\n[^\n]*" first "${body}")
        fail_case("quoted code" "README.md quotes code that is no file of docs/examples as it stands: ${first}")
    else()
        list(APPEND quoted_files ${found})
    endif()
endforeach()
foreach(f IN LISTS example_files)
    list(FIND quoted_files ${f} at)
    if(at EQUAL -1 AND NOT readme MATCHES "\n\\$ [^\n]*${f}")
        fail_case("${f}" "README.md neither quotes nor runs it")
    endif()
endforeach()

# Every ctest line works from the clone's root: it names the preset (whose
# build folder it then finds).
string(REGEX MATCHALL "`ctest [^`]*`" ctest_lines "${escaped}")
foreach(line IN LISTS ctest_lines)
    if(NOT line MATCHES "--preset ")
        unescape("${line}" line)
        fail_case("${line}" "a ctest line without --preset finds no tests from the clone's root")
    endif()
endforeach()

# Every file an install holds is named (a shared library by its name without
# the version; the CMake package's files as the package in lib/cmake/kelmora).
file(GLOB_RECURSE installed_files RELATIVE ${WORKDIR}/prefix ${WORKDIR}/prefix/*)
foreach(f IN LISTS installed_files)
    if(f MATCHES "/cmake/kelmora/")
        continue()
    endif()
    get_filename_component(name ${f} NAME)
    string(REGEX REPLACE "\\.so(\\.[0-9]+)*$" ".so" name "${name}")
    string(FIND "${readme}" "${name}" at)
    if(at EQUAL -1)
        fail_case("installed ${f}" "README.md does not name ${name}, which an install holds")
    endif()
endforeach()

finish_cases()
