# Runs kelmora-probe with good and bad command lines and checks its exit
# status, what it prints and where. Called by CTest with
#   -DPROBE=<program> [-DEMULATOR=<runner>] -DLIBRARY=<library file>
#   -DINCOMPLETE=<library> -DNUDGED=<library> -DWORKDIR=<scratch folder>
#   -DFIVE=<a host library built with the five-component fixtures/data/five.toml>
#   -DTARGET_SYSTEM=<Linux|Windows> (the system the probe is built for, run
#   natively or under an emulator; a script's own LINUX and WIN32 describe the
#   machine running it)

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)

empty_folder(${WORKDIR})

# probe_case(NAME <name> ARGS <args...> EXIT <status>
#            [STDOUT <regex>...] [NOT_STDOUT <regex>...] [STDERR <regex>...] [NO_STDOUT] [NO_STDERR]
#            [IDENTICAL <entry point>...] [DIRECTORY <dir>] [PROGRAM <probe>]
#            [OUTPUT_FILE <file>] [WRAPPER <command...>] [LIBRARY_SPEAKS])
# IDENTICAL: in a CSV compare report, every state of these entry points is
# bit-identical between the two builds. DIRECTORY: the current folder of the
# run. PROGRAM: another copy of the probe. OUTPUT_FILE: where its standard
# output goes instead. WRAPPER: a command that starts the probe.
# LIBRARY_SPEAKS: the one line on stderr of an exit 2 is a loaded library's,
# not the probe's.
function(probe_case)
    cmake_parse_arguments(C "NO_STDOUT;NO_STDERR;LIBRARY_SPEAKS" "NAME;EXIT;DIRECTORY;PROGRAM;OUTPUT_FILE"
        "ARGS;STDOUT;NOT_STDOUT;STDERR;IDENTICAL;WRAPPER" ${ARGN})
    set(program ${PROBE})
    if(C_PROGRAM)
        set(program ${C_PROGRAM})
    endif()
    working_directory("${C_DIRECTORY}" where)
    if(C_OUTPUT_FILE)
        execute_process(COMMAND ${C_WRAPPER} ${EMULATOR} ${program} ${C_ARGS} ${where}
            RESULT_VARIABLE status OUTPUT_FILE ${C_OUTPUT_FILE} ERROR_VARIABLE err)
        set(out "")
    else()
        execute_process(COMMAND ${C_WRAPPER} ${EMULATOR} ${program} ${C_ARGS} ${where}
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    endif()
    set(problems "")
    if(C_LIBRARY_SPEAKS)
        # The status compared as a word of its own, so that an exit 2 is not
        # taken for the probe's usage error, whose line is checked as such.
        check_exit(problems "library ${status}" "library ${C_EXIT}" "${err}" ${C_STDERR})
    else()
        check_exit(problems "${status}" "${C_EXIT}" "${err}" ${C_STDERR})
    endif()
    foreach(re IN LISTS C_STDOUT)
        if(NOT out MATCHES "${re}")
            string(APPEND problems "  stdout does not match: ${re}\n")
        endif()
    endforeach()
    foreach(re IN LISTS C_NOT_STDOUT)
        if(out MATCHES "${re}")
            string(APPEND problems "  stdout matches what it must not: ${re}\n")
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
    if(C_NO_STDERR AND NOT err STREQUAL "")
        string(APPEND problems "  printed on stderr\n")
    endif()
    if(C_LIBRARY_SPEAKS AND NOT err MATCHES "^[^\n]+\n$")
        string(APPEND problems "  stderr is not one line\n")
    endif()
    case_result("${C_NAME}" "${C_ARGS}" "${problems}" "${out}" "${err}")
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
           "\"QUORAX_PUMOLWTS\": \\[\\]\n\\}\\}\n$")
probe_case(NAME "non-finite values in json" EXIT 0
    ARGS --pressure 0 --temperature 0 --format json
    STDOUT "\"QUORAX_PUGMTC\": \\[\"Infinity\", \"Infinity\"\\]"
           "\"QUORAX_PUGISOPP\": \\[\"NaN\", \"NaN\"\\]")
probe_case(NAME "count past the tables" EXIT 0 ARGS --count 3 --format csv
    STDOUT "^entry_point,property,unit,value1,value2\n"
           "QUORAX_PUAVMOLW,mean molecular weight,g/mol,nan,\n"
           "QUORAX_PUGISOPP,equilibrium loading,unit not stated,nan,nan\n")
probe_case(NAME "no component" EXIT 0 ARGS --count 0 --format csv
    STDOUT "QUORAX_PUGISOPP,equilibrium loading,unit not stated,,\n" "QUORAX_PUAVMOLW,mean molecular weight,g/mol,0,\n")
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
# The derivative columns come from the array library beside the host
# library; dk/dP is -k/P, and dmu/dy the pure components' viscosities
# (docs/model.md).
probe_case(NAME "sweep derivatives" EXIT 0 ARGS sweep --derivatives --format csv
    STDOUT "^T,P,mw,dh1,dh2,h,cp,q1,q2,k1,k2,mu,dh_dT,dcp_dT,dq1_dT,dq2_dT,dq1_dP,dq2_dP,dq1_dy1,dq1_dy2,dq2_dy1,dq2_dy2,dk1_dP,dk2_dP,dmu_dT,dmu_dy1,dmu_dy2\n"
           ",7\\.794632279844648e-06,[^,]+,[^,]+,-[^,]+,-[^,]+,[0-9][^,]*,[0-9][^,]*,[0-9][^,]*,-[^,]+,-0,[0-9][^,]*,-84\\.96000137329102,-84\\.96000137329102,-[^,]+,3\\.0343050340458285e-06,2\\.207561401724111e-05\n$")
probe_case(NAME "sweep derivatives, one component" EXIT 0 ARGS sweep --derivatives --count 1 --format json
    STDOUT "\"array_library\": \"[^\"]*kelmora_array[^\"]*\""
           "\"mu\", \"dh_dT\", \"dcp_dT\", \"dq1_dT\", \"dq1_dP\", \"dq1_dy1\", \"dk1_dP\", \"dmu_dT\", \"dmu_dy1\"\\]")
probe_case(NAME "derivatives need a count of 1 or 2" EXIT 2 ARGS sweep --derivatives --count 3 NO_STDOUT
    STDERR "--derivatives: needs --count 1 or 2")
probe_case(NAME "array library without derivatives" EXIT 2 ARGS sweep --array-library ${LIBRARY} NO_STDOUT
    STDERR "--array-library: only with --derivatives")
probe_case(NAME "array library lacking the array functions" EXIT 2
    ARGS sweep --derivatives --array-library ${LIBRARY} NO_STDOUT STDERR ": kelmora_enthalpy is not exported")
probe_case(NAME "derivatives only in a sweep" EXIT 2 ARGS --derivatives NO_STDOUT
    STDERR "--derivatives: unknown option here")
probe_case(NAME "exports" EXIT 0 ARGS exports --library ${LIBRARY}
    STDOUT "1 +QUORAX_PUAVMOLW +ok" "8 +QUORAX_PUMOLWTS +ok" "all 8 entry points resolve")
probe_case(NAME "info" EXIT 0 ARGS info --library ${LIBRARY}
    STDOUT "data set: hydrogen-nitrogen" "SHA-256: [0-9a-f]+" "1 +hydrogen" "2 +nitrogen" "2 components")
probe_case(NAME "info of a library that records no data set" EXIT 1 ARGS info --library ${NUDGED}
    STDOUT "data set: not recorded" "0 components")
# A library of another gas: its five components, as the library file records
# them, name the fractions, the values and the columns.
set(five_names "hydrogen, methane, carbon-monoxide, carbon-dioxide, nitrogen")
probe_case(NAME "five components, default state" EXIT 0 ARGS --library ${FIVE} NO_STDERR
    STDOUT "\nstate: T = 300 K, P = 5, y = 0\\.75,0\\.25,0,0,0, count = 5\n"
           "\ncomponents: hydrogen 0\\.75, methane 0\\.25, carbon-monoxide 0, carbon-dioxide 0, nitrogen 0\n"
           "QUORAX_PUGDH +heat of adsorption +hydrogen -8, methane -19, carbon-monoxide -16\\.5, carbon-dioxide -26, nitrogen -21 ")
probe_case(NAME "five components, five fractions, json" EXIT 0 NO_STDERR
    ARGS --library ${FIVE} --composition 0.5,0.2,0.1,0.1,0.1 --format json
    STDOUT "\"state\": \\{\"temperature\": 300, \"pressure\": 5, \"composition\": \\[0\\.5, 0\\.2, 0\\.1, 0\\.1, 0\\.1\\], \"count\": 5\\}"
           "\"components\": \\{\"hydrogen\": 0\\.5, \"methane\": 0\\.2, \"carbon-monoxide\": 0\\.1, \"carbon-dioxide\": 0\\.1, \"nitrogen\": 0\\.1\\}"
           "\n  \"QUORAX_PUGISOPP\": \\{\"hydrogen\": [-0-9.e]+, \"methane\": [-0-9.e]+, \"carbon-monoxide\": [-0-9.e]+, \"carbon-dioxide\": [-0-9.e]+, \"nitrogen\": [-0-9.e]+\\},\n"
           "\n  \"QUORAX_PUGDH\": \\{\"hydrogen\": -8, \"methane\": -19, \"carbon-monoxide\": -16\\.5, \"carbon-dioxide\": -26, \"nitrogen\": -21\\},\n")
probe_case(NAME "five components, a sixth fraction" EXIT 2 NO_STDOUT
    ARGS --library ${FIVE} --composition 0.5,0.2,0.1,0.1,0.05,0.05
    STDERR "^kelmora-probe: --composition: '0\\.5,0\\.2,0\\.1,0\\.1,0\\.05,0\\.05' must be 5 mole fractions Y1,\\.\\.\\.,Y5 \\(${five_names}\\)\n$")
probe_case(NAME "five components, two fractions" EXIT 2 NO_STDOUT ARGS --library ${FIVE} --composition 0.5,0.5
    STDERR "must be 5 mole fractions")
probe_case(NAME "five components, sweep columns" EXIT 0 NO_STDERR
    ARGS sweep --library ${FIVE} --temperature 300:310:10 --composition 0.5,0.2,0.1,0.1,0.1 --count 3 --format csv
    STDOUT "^T,P,mw,dh_hydrogen,dh_methane,dh_carbon-monoxide,h,cp,q_hydrogen,q_methane,q_carbon-monoxide,k_hydrogen,k_methane,k_carbon-monoxide,mu\n300,5,"
           "\n310,5,[^\n]*\n$")
probe_case(NAME "five components, a count past them" EXIT 0 ARGS --library ${FIVE} --count 6 --format csv
    STDOUT "\nQUORAX_PUGISOPP,equilibrium loading,[^,]*,nan,nan,nan,nan,nan\n")
probe_case(NAME "five components, no derivatives of the built-in gas" EXIT 2 NO_STDOUT
    ARGS sweep --library ${FIVE} --derivatives STDERR "--derivatives: the array library's built-in data set")
probe_case(NAME "more than sixteen fractions" EXIT 2 NO_STDOUT
    ARGS --composition 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1 STDERR "has more than 16 mole fractions")
probe_case(NAME "state of a library that records no data set" EXIT 0 ARGS --library ${NUDGED} NO_STDERR
    STDOUT "\nstate: T = 300 K, P = 5, y = 0\\.75,0\\.25, count = 2\ndata set: not recorded; the components are taken to be hydrogen, nitrogen\n")
probe_case(NAME "compare a build with itself" EXIT 0 ARGS compare ${LIBRARY} ${LIBRARY} --format csv
    IDENTICAL QUORAX_PUAVMOLW QUORAX_PUGDH QUORAX_PUGENTHM QUORAX_PUGHCAPMCV QUORAX_PUGISOPP
              QUORAX_PUGMTC QUORAX_PUGVISC QUORAX_PUMOLWTS)

probe_case(NAME "temperature not a number" EXIT 2 ARGS --temperature warm NO_STDOUT
    STDERR "--temperature: 'warm' is not a number")
probe_case(NAME "one mole fraction" EXIT 2 ARGS --composition 0.5 NO_STDOUT
    STDERR "--composition: '0\\.5' must be two mole fractions")
probe_case(NAME "three mole fractions" EXIT 2 ARGS --composition 0.2,0.3,0.5 NO_STDOUT
    STDERR "--composition")
probe_case(NAME "count not whole" EXIT 2 ARGS --count 2.5 NO_STDOUT
    STDERR "--count: '2\\.5' is not a whole number")
probe_case(NAME "count past 64 bits" EXIT 2 ARGS --count 9223372036854775808 NO_STDOUT
    STDERR "--count: '9223372036854775808' is out of range")
probe_case(NAME "count below 64 bits" EXIT 2 ARGS --count -9223372036854775809 NO_STDOUT
    STDERR "--count: '-9223372036854775809' is out of range")
probe_case(NAME "count at the 64-bit limit" EXIT 0 ARGS --count 9223372036854775807 --format csv
    STDOUT "\nQUORAX_PUGVISC,viscosity,Pa s,nan,\n")
probe_case(NAME "library that does not load" EXIT 2 ARGS --library ${WORKDIR}/no-such-library NO_STDOUT
    STDERR "no-such-library: cannot be loaded: .")
probe_case(NAME "range without a sweep" EXIT 2 ARGS --temperature 1:2:1 NO_STDOUT STDERR "ranges are for 'sweep'")
probe_case(NAME "step not positive" EXIT 2 ARGS sweep --temperature 300:400:0 NO_STDOUT
    STDERR "--temperature: the step must be positive")
probe_case(NAME "start past stop" EXIT 2 ARGS sweep --pressure 5:1:1 NO_STDOUT
    STDERR "--pressure: the start is past the stop")
probe_case(NAME "range of more than a billion steps" EXIT 2 ARGS sweep --temperature 1:2e9:1 NO_STDOUT
    STDERR "--temperature: more than 1000000000 steps")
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

# The mode may stand anywhere among the options.
probe_case(NAME "options before the mode" EXIT 0 ARGS --composition 0.5,0.5 --format csv sweep
    --temperature 300:310:10 STDOUT "^T,P,mw,dh1,dh2,h,cp,q1,q2,k1,k2,mu\n300,5,15\\.0065")
probe_case(NAME "options on both sides of the mode" EXIT 0 ARGS --library ${LIBRARY} exports --format csv
    STDOUT "^ordinal,entry_point,status\n1,QUORAX_PUAVMOLW,ok\n")
probe_case(NAME "option value that is a mode's name" EXIT 2 ARGS --format sweep NO_STDOUT
    STDERR "--format: 'sweep' is not text, csv or json")

# Text sweeps: units under the column names, what depends on neither T nor P
# in the head.
probe_case(NAME "sweep's units" EXIT 0 ARGS sweep --temperature 300:310:10
    STDOUT "\nmw \\(g/mol\\): 8\\.503250122070312\n"
           "\ndh \\(kJ/mol\\): -7\\.140000000000001  -21\n"
           "\nT  +P  +h  +cp  +q1  +q2  +k1  +k2  +mu\n"
           "K  +unit not stated  +kJ/mol  +kJ/\\(mol K\\)  +unit not stated  +unit not stated  +unit not stated  +unit not stated  +Pa s\n")
probe_case(NAME "the viscosity's caveat" EXIT 0
    STDOUT "QUORAX_PUGVISC  +viscosity  +[0-9.e-]+  +Pa s \\(liquid-form correlation, not a gas viscosity: docs/model\\.md#viscosity\\)\n")

# --check names each state outside the physical domain on stderr, one line
# each, and changes no result; without it nothing is said.
probe_case(NAME "check of one state" EXIT 0 ARGS --check --temperature -5 --composition 0.6,0.6
    STDERR "^kelmora-probe: check: T = -5 K, P = 5, y = 0\\.6,0\\.6, count = 2: T = -5 K is not above 0. the mole fractions sum to 1\\.2, not 1\n$")
probe_case(NAME "no check unless asked" EXIT 0 ARGS --temperature -5 --composition 0.6,0.6 NO_STDERR)
probe_case(NAME "check of a sound state" EXIT 0 ARGS --check NO_STDERR)
probe_case(NAME "check of each state of a sweep" EXIT 0
    ARGS sweep --temperature -5:5:5 --pressure -1:1:2 --composition 1.5,-0.5 --check --format csv
    STDERR "^kelmora-probe: check: T = -5 K, P = -1, [^\n]*: T = -5 K is not above 0. P = -1 is negative. y1 = 1\\.5 is outside \\[0, 1\\]. y2 = -0\\.5 is outside \\[0, 1\\]\n"
           "\nkelmora-probe: check: T = 5 K, P = 1, y = 1\\.5,-0\\.5, count = 2: y1 = 1\\.5 is outside \\[0, 1\\]. y2 = -0\\.5 is outside \\[0, 1\\]\n$")
probe_case(NAME "check of one component" EXIT 0 ARGS --check --count 1 --composition 0.75,0.25
    STDERR "count = 1: the mole fractions sum to 0\\.75, not 1\n$")
probe_case(NAME "no check in compare" EXIT 2 ARGS compare ${LIBRARY} ${LIBRARY} --check NO_STDOUT
    STDERR "--check: unknown option here")
foreach(format text csv json)
    execute_process(COMMAND ${EMULATOR} ${PROBE} sweep --temperature -5:400:45 --pressure -1:9:5
        --composition 0.6,0.6 --format ${format} OUTPUT_VARIABLE plain ERROR_QUIET)
    execute_process(COMMAND ${EMULATOR} ${PROBE} sweep --temperature -5:400:45 --pressure -1:9:5
        --composition 0.6,0.6 --format ${format} --check OUTPUT_VARIABLE checked ERROR_VARIABLE said)
    if(NOT plain STREQUAL checked OR NOT said MATCHES "check: ")
        fail_case("check changes no result (${format})" "the rows differ with --check, or it said nothing")
    endif()
endforeach()

# Numbers that do not fit a double are refused, naming the option; the
# non-finite words, signed zeros written with any exponent and subnormal
# values are numbers like any other.
foreach(bad
        "--temperature;1e-400;--temperature: '1e-400' is out of range \\(too small"
        "--temperature;1e999;--temperature: '1e999' is out of range \\(too large"
        "--pressure;-1e999;--pressure: '-1e999' is out of range \\(too large"
        "--pressure;0x1p-1080;--pressure: '0x1p-1080' is out of range \\(too small"
        "--composition;0.5,2e-324;--composition: '2e-324' is out of range \\(too small"
        "--temperature;1:1e400:1;--temperature: '1e400' is out of range \\(too large")
    list(GET bad 0 option)
    list(GET bad 1 value)
    list(GET bad 2 message)
    set(mode "")
    if(value MATCHES ":")
        set(mode sweep)
    endif()
    probe_case(NAME "out of range: ${option} ${value}" EXIT 2 ARGS ${mode} ${option} ${value}
        NO_STDOUT STDERR "${message}")
endforeach()
probe_case(NAME "non-finite, zero and subnormal numbers" EXIT 0
    ARGS --temperature inf --pressure -INF --composition 4.9e-324,-0e-999 --format json
    STDOUT "\"state\": \\{\"temperature\": \"Infinity\", \"pressure\": \"-Infinity\", \"composition\": \\[5e-324, -0\\], ")
probe_case(NAME "nan and the smallest normal number" EXIT 0
    ARGS --temperature nan --pressure 2.2250738585072014e-308 --format json
    STDOUT "\"state\": \\{\"temperature\": \"NaN\", \"pressure\": 2\\.2250738585072014e-308, ")

# The probe loads the library it belongs to, whatever the current folder
# holds: here a decoy of the library's file names (a build one unit in the
# last place off in the viscosity).
get_filename_component(bindir ${PROBE} DIRECTORY)
get_filename_component(nudged_name ${NUDGED} NAME)
set(decoy ${WORKDIR}/decoy)
file(MAKE_DIRECTORY ${decoy})
if(TARGET_SYSTEM STREQUAL "Windows")
    set(decoy_names kelmora.dll)
else()
    set(decoy_names libkelmora.so libkelmora.so.1)
endif()
if(EMULATOR)
    list(APPEND decoy_names kelmora_array.dll)
else()
    list(APPEND decoy_names libkelmora_array.so.2)
endif()
foreach(name IN LISTS decoy_names)
    file(COPY_FILE ${bindir}/${nudged_name} ${decoy}/${name})
endforeach()
get_filename_component(bindir_name ${bindir} NAME)
probe_case(NAME "own library, not the current folder's" EXIT 0 DIRECTORY ${decoy}
    STDOUT "^library: [^\n]*${LIBRARY}\n" NOT_STDOUT "decoy")
probe_case(NAME "sweep with its own library, not the current folder's" EXIT 0 DIRECTORY ${decoy}
    ARGS sweep --format json STDOUT "^\\{\"library\": \"[^\"]*${LIBRARY}\"" NOT_STDOUT "decoy")
probe_case(NAME "derivatives from the array library beside its own, not the current folder's" EXIT 0
    DIRECTORY ${decoy} ARGS sweep --derivatives --format json
    STDOUT "\"array_library\": \"[^\"]*${bindir_name}[^\"]*kelmora_array" NOT_STDOUT "decoy")
# A probe with no library beside it or in an install's library folder says
# so; it does not take the one in the current folder.
set(lonely ${WORKDIR}/lonely/bin)
file(MAKE_DIRECTORY ${lonely})
get_filename_component(probe_name ${PROBE} NAME)
file(COPY_FILE ${PROBE} ${lonely}/${probe_name})
probe_case(NAME "no library of its own" EXIT 2 DIRECTORY ${decoy} PROGRAM ${lonely}/${probe_name}
    NO_STDOUT STDERR "no kelmora library found at [^\n]*lonely[^\n]*; give --library PATH")
# Installed, the probe has no build tree beside it: the nudged stand-in
# finds the library beside itself, not beside the program.
probe_case(NAME "a probe elsewhere compares with the stand-in" EXIT 0 PROGRAM ${lonely}/${probe_name}
    ARGS compare ${LIBRARY} ${NUDGED} --max-ulps 1 STDOUT "every output within the allowed distance")
# A stand-in with no library beside it does not load, which the probe
# reports as for any library; one whose neighbour of the library's name is
# itself says so in one line and ends the run with status 2.
set(alone ${WORKDIR}/alone)
set(self ${WORKDIR}/self)
file(MAKE_DIRECTORY ${alone} ${self})
file(COPY_FILE ${bindir}/${nudged_name} ${alone}/${nudged_name})
if(TARGET_SYSTEM STREQUAL "Windows")
    set(runtime_name kelmora.dll)
else()
    set(runtime_name libkelmora.so.1)
endif()
file(COPY_FILE ${bindir}/${nudged_name} ${self}/${runtime_name})
file(RELATIVE_PATH alone_nudged ${bindir} ${alone}/${nudged_name})
file(RELATIVE_PATH self_nudged ${bindir} ${self}/${runtime_name})
if(TARGET_SYSTEM STREQUAL "Windows")
    # (It opens the library at its first call, once the report has begun.)
    probe_case(NAME "stand-in without a library beside it" EXIT 2 ARGS --library ${alone_nudged} LIBRARY_SPEAKS
        STDERR "^kelmora-fixture-nudged: the kelmora library beside it cannot be loaded: [^\n]*kelmora\\.dll\n$")
else()
    probe_case(NAME "stand-in without a library beside it" EXIT 2 ARGS --library ${alone_nudged}
        NO_STDOUT STDERR "${nudged_name}: cannot be loaded: [^\n]*${runtime_name}")
endif()
probe_case(NAME "stand-in beside nothing but itself" EXIT 2 ARGS --library ${self_nudged} LIBRARY_SPEAKS
    STDERR "^kelmora-fixture-nudged: ${runtime_name} beside it is this stand-in, not a kelmora build\n$")

# A bare name given to --library is the file of that name in the current
# folder, never one the loader would search its folders for.
list(GET decoy_names 0 decoy_name)
probe_case(NAME "bare library name is a file in the current folder" EXIT 0 DIRECTORY ${decoy}
    ARGS exports --library ${decoy_name} STDOUT "^library: [^\n]*decoy")
if(NOT TARGET_SYSTEM STREQUAL "Windows")
    probe_case(NAME "bare library name is not searched for" EXIT 2 DIRECTORY ${decoy}
        ARGS --library libc.so.6 NO_STDOUT STDERR "libc\\.so\\.6: cannot be loaded: ")
endif()

# Pictures are drawn by the Linux build only (tests/plot_cases.cmake).
if(TARGET_SYSTEM STREQUAL "Windows")
    probe_case(NAME "no pictures on Windows" EXIT 2 ARGS plot loading --output x.svg NO_STDOUT
        STDERR "plot: this Windows build does not start gnuplot")
    probe_case(NAME "no compare map on Windows" EXIT 2 ARGS compare ${LIBRARY} ${LIBRARY} --plot x.svg
        NO_STDOUT STDERR "--plot: this Windows build does not start gnuplot")
endif()

# Every write is checked: a full device or a closed standard output is an
# error, exit 2, whether it fails in the middle of a report or at its end.
# (Under Wine the program writes to the same Linux device.)
if(EXISTS /dev/full)
    probe_case(NAME "report into a full device" EXIT 2 OUTPUT_FILE /dev/full
        STDERR "standard output: write failed: No space left on device")
    probe_case(NAME "long sweep into a full device" EXIT 2 OUTPUT_FILE /dev/full
        ARGS sweep --temperature 100:1000:1 --pressure 1:10:1 --format csv
        STDERR "standard output: write failed: No space left on device")
    probe_case(NAME "help into a full device" EXIT 2 OUTPUT_FILE /dev/full ARGS --help
        STDERR "standard output: write failed")
endif()
if(NOT TARGET_SYSTEM STREQUAL "Windows")
    probe_case(NAME "closed standard output" EXIT 2 WRAPPER sh -c "exec \"$0\" \"$@\" >&-"
        ARGS exports STDERR "standard output: write failed: Bad file descriptor")
endif()

# A sweep that lasts a few seconds shows its progress on stderr when that
# is a terminal, and nothing when it is not; the rows are the same bytes
# either way. The terminal is script's pseudo-terminal (util-linux).
if(NOT EMULATOR)
    set(long_sweep sweep --temperature 100:1000:0.0005 --format csv)
    probe_case(NAME "long sweep: nothing on stderr off a terminal" EXIT 0 ARGS ${long_sweep}
        OUTPUT_FILE ${WORKDIR}/long-sweep.csv NO_STDERR)
    find_program(SCRIPT script)
    if(SCRIPT)
        list(JOIN long_sweep " " words)
        probe_case(NAME "long sweep: progress on a terminal" EXIT 0 PROGRAM ${SCRIPT}
            ARGS -qec "\"${PROBE}\" ${words} > \"${WORKDIR}/tty-sweep.csv\"" /dev/null
            STDOUT "\rkelmora-probe sweep: [0-9]+ of 1800001 states \\([0-9.]+ %\\), [0-9]+ s left"
                   "\rkelmora-probe sweep: 1800001 of 1800001 states \\(100\\.0 %\\), in [0-9]+ s *\r?\n$")
        file(SHA256 ${WORKDIR}/long-sweep.csv plain)
        file(SHA256 ${WORKDIR}/tty-sweep.csv on_terminal)
        if(NOT plain STREQUAL on_terminal)
            fail_case("long sweep: progress on a terminal" "the rows differ when stderr is a terminal")
        endif()
    endif()
endif()

finish_cases()
