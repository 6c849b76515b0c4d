# Runs kelmora-probe with good and bad command lines and checks its exit
# status, what it prints and where. Called by CTest with
#   -DPROBE=<program> [-DEMULATOR=<runner>] -DLIBRARY=<library file>
#   -DWORKDIR=<scratch folder>

set(failures 0)

# probe_case(NAME <name> ARGS <args...> EXIT <status>
#            [STDOUT <regex>...] [STDERR <regex>...] [NO_STDOUT]
#            [IDENTICAL <entry point>...])
# IDENTICAL: in a CSV compare report, every state of these entry points is
# bit-identical between the two builds.
function(probe_case)
    cmake_parse_arguments(C "NO_STDOUT" "NAME;EXIT" "ARGS;STDOUT;STDERR;IDENTICAL" ${ARGN})
    execute_process(COMMAND ${EMULATOR} ${PROBE} ${C_ARGS}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(problems "")
    if(NOT status STREQUAL C_EXIT)
        string(APPEND problems "  exit status ${status}, expected ${C_EXIT}\n")
    endif()
    foreach(re IN LISTS C_STDOUT)
        if(NOT out MATCHES "${re}")
            string(APPEND problems "  stdout does not match: ${re}\n")
        endif()
    endforeach()
    foreach(re IN LISTS C_STDERR)
        if(NOT err MATCHES "${re}")
            string(APPEND problems "  stderr does not match: ${re}\n")
        endif()
    endforeach()
    foreach(entry IN LISTS C_IDENTICAL)
        if(NOT out MATCHES "\n${entry},([0-9]+),([0-9]+),0,,,,,\n" OR
           NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2 OR CMAKE_MATCH_1 LESS 5000)
            string(APPEND problems "  ${entry} is not identical over several thousand states\n")
        endif()
    endforeach()
    if(C_NO_STDOUT AND NOT out STREQUAL "")
        string(APPEND problems "  printed on stdout although it failed\n")
    endif()
    if(C_EXIT STREQUAL "2")
        # A usage error is exactly one line, naming what is wrong.
        string(REGEX MATCHALL "\n" newlines "${err}")
        list(LENGTH newlines n)
        if(NOT n EQUAL 1 OR NOT err MATCHES "^kelmora-probe: ")
            string(APPEND problems "  stderr is not one 'kelmora-probe: ...' line: ${err}\n")
        endif()
    endif()
    if(problems)
        math(EXPR n "${failures} + 1")
        set(failures ${n} PARENT_SCOPE)
        message(SEND_ERROR "case '${C_NAME}' (${C_ARGS}):\n${problems}stdout:\n${out}\nstderr:\n${err}")
    else()
        message(STATUS "ok: ${C_NAME}")
    endif()
endfunction()

probe_case(NAME "default state, text" ARGS EXIT 0
    STDOUT "QUORAX_PUAVMOLW +mean molecular weight +8\\.503250122070312 +g/mol"
           "QUORAX_PUGDH +heat of adsorption +-7\\.140000000000001  -21 +kJ/mol"
           "QUORAX_PUGMTC +mass-transfer coefficient +424\\.8000068664551  424\\.8000068664551"
           "QUORAX_PUGHCAPMCV +molar heat capacity +0\\.028961420891418458 +kJ/\\(mol K\\)"
           "QUORAX_PUMOLWTS")
probe_case(NAME "explicit library and state, json" EXIT 0
    ARGS --library ${LIBRARY} --temperature 250 --pressure 1 --composition 0.75,0.25 --format json
    STDOUT "^\\{\"library\": \"[^\"]+\", \"state\": \\{\"temperature\": 250, \"pressure\": 1, \"composition\": \\[0\\.75, 0\\.25\\], \"count\": 2\\}, \"results\": \\{"
           "\"QUORAX_PUGHCAPMCV\": \\[0\\.028851620735168462\\]"
           "\"QUORAX_PUGENTHM\": \\[-0\\.667914843922832\\]"
           "\"QUORAX_PUMOLWTS\": \\[\\]\\}\\}")
probe_case(NAME "non-finite values in json" EXIT 0
    ARGS --pressure 0 --temperature 0 --format json
    STDOUT "\"QUORAX_PUGMTC\": \\[\"Infinity\", \"Infinity\"\\]"
           "\"QUORAX_PUGISOPP\": \\[\"NaN\", \"NaN\"\\]")
probe_case(NAME "count past the tables" EXIT 0 ARGS --count 3 --format csv
    STDOUT "^entry_point,property,unit,value1,value2\n"
           "QUORAX_PUAVMOLW,mean molecular weight,g/mol,nan,\n"
           "QUORAX_PUGISOPP,equilibrium loading,,nan,nan\n")
probe_case(NAME "no component" EXIT 0 ARGS --count 0 --format csv
    STDOUT "QUORAX_PUGISOPP,equilibrium loading,,,\n" "QUORAX_PUAVMOLW,mean molecular weight,g/mol,0,\n")
probe_case(NAME "sweep grid" EXIT 0
    ARGS sweep --temperature 250:300:25 --pressure 1:5:4 --format csv
    STDOUT "^T,P,mw,dh1,dh2,h,cp,q1,q2,k1,k2,mu\n250,1,8\\.503250122070312,"
           "\n250,5,[^\n]*\n275,1,[^\n]*\n275,5,[^\n]*\n300,1,[^\n]*\n300,5,8\\.503250122070312,-7\\.140000000000001,-21,0\\.7776143277010705,0\\.028961420891418458,4\\.7029903940691023e-05,0\\.00039225776249405983,424\\.8000068664551,424\\.8000068664551,7\\.794632279844648e-06\n$")
probe_case(NAME "sweep stop reached by decimal steps" EXIT 0
    ARGS sweep --pressure 0.1:0.3:0.1 --format csv
    STDOUT "\n300,0\\.1,[^\n]*\n300,0\\.2,[^\n]*\n300,0\\.3,[^\n]*\n$")
probe_case(NAME "sweep json" EXIT 0 ARGS sweep --temperature 290:300:10 --count 1 --format json
    STDOUT "\"columns\": \\[\"T\", \"P\", \"mw\", \"dh1\", \"h\", \"cp\", \"q1\", \"k1\", \"mu\"\\]"
           "\\[300, 5, 1\\.5, -7\\.140000000000001, ")
probe_case(NAME "exports" EXIT 0 ARGS exports --library ${LIBRARY}
    STDOUT "1 +QUORAX_PUAVMOLW +ok" "8 +QUORAX_PUMOLWTS +ok" "all eight entry points resolve")
probe_case(NAME "compare a build with itself" EXIT 0 ARGS compare ${LIBRARY} ${LIBRARY} --format csv
    IDENTICAL QUORAX_PUAVMOLW QUORAX_PUGDH QUORAX_PUGENTHM QUORAX_PUGHCAPMCV QUORAX_PUGISOPP
              QUORAX_PUGMTC QUORAX_PUGVISC QUORAX_PUMOLWTS)

probe_case(NAME "temperature not a number" EXIT 2 ARGS --temperature warm NO_STDOUT
    STDERR "--temperature: 'warm' is not a number")
probe_case(NAME "one mole fraction" EXIT 2 ARGS --composition 0.5 NO_STDOUT
    STDERR "--composition: '0\\.5' must be two mole fractions")
probe_case(NAME "three mole fractions" EXIT 2 ARGS --composition 0.2,0.3,0.5 NO_STDOUT
    STDERR "--composition")
probe_case(NAME "count not whole" EXIT 2 ARGS --count 2.5 NO_STDOUT STDERR "--count: '2\\.5'")
probe_case(NAME "library that does not load" EXIT 2 ARGS --library ${WORKDIR}/no-such-library NO_STDOUT
    STDERR "no-such-library: cannot be loaded: .")
probe_case(NAME "range without a sweep" EXIT 2 ARGS --temperature 1:2:1 NO_STDOUT STDERR "ranges are for 'sweep'")
probe_case(NAME "step not positive" EXIT 2 ARGS sweep --temperature 300:400:0 NO_STDOUT
    STDERR "--temperature: the step must be positive")
probe_case(NAME "start past stop" EXIT 2 ARGS sweep --pressure 5:1:1 NO_STDOUT
    STDERR "--pressure: the start is past the stop")
probe_case(NAME "grid too large" EXIT 2 ARGS sweep --temperature 1:2000:1 --pressure 1:1000:1 NO_STDOUT
    STDERR "sweep: 2000 temperatures by 1000 pressures is more than 1000000 states")
probe_case(NAME "unknown format" EXIT 2 ARGS --format xml NO_STDOUT STDERR "--format: 'xml'")
probe_case(NAME "unknown option" EXIT 2 ARGS --colour red NO_STDOUT STDERR "--colour: unknown option")
probe_case(NAME "compare needs two" EXIT 2 ARGS compare ${LIBRARY} NO_STDOUT STDERR "exactly two libraries")
probe_case(NAME "negative max ulps" EXIT 2 ARGS compare ${LIBRARY} ${LIBRARY} --max-ulps -1 NO_STDOUT
    STDERR "--max-ulps")

probe_case(NAME "library lacking an entry point" EXIT 2 ARGS --library ${INCOMPLETE} NO_STDOUT
    STDERR "incomplete[^:]*: QUORAX_PUGDH is not exported")
probe_case(NAME "exports of a library lacking entry points" EXIT 1 ARGS exports --library ${INCOMPLETE}
    STDOUT "1 +QUORAX_PUAVMOLW +ok" "2 +QUORAX_PUGDH +missing" "some entry points do not resolve")

probe_case(NAME "compare with a build one ulp off in the viscosity" EXIT 1
    ARGS compare ${LIBRARY} ${NUDGED} --format csv
    STDOUT "\nQUORAX_PUGVISC,[0-9]+,[0-9]+,1,[^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,[0-9]+\n"
    IDENTICAL QUORAX_PUAVMOLW QUORAX_PUGDH QUORAX_PUGENTHM QUORAX_PUGHCAPMCV QUORAX_PUGISOPP
              QUORAX_PUGMTC QUORAX_PUMOLWTS)
probe_case(NAME "compare within one ulp" EXIT 0 ARGS compare ${LIBRARY} ${NUDGED} --max-ulps 1
    STDOUT "QUORAX_PUGVISC +[0-9]+ +[0-9]+ +1 +T = " "every output within the allowed distance")

if(failures)
    message(FATAL_ERROR "${failures} failures")
endif()
