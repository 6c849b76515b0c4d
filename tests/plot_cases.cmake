# Runs kelmora-probe plot, and compare --plot, and checks the pictures: an
# SVG parses as XML (svg-summary) and holds the axis titles and one curve per
# series asked for; a PNG has the PNG signature and the size asked for; the
# errors leave no file behind. Called by CTest with -DPROBE=<program>
# -DSUMMARY=<svg-summary> -DLIBRARY=<library> -DNUDGED=<library>
# -DWORKDIR=<scratch folder>.

include(${CMAKE_CURRENT_LIST_DIR}/script_helpers.cmake)
empty_folder(${WORKDIR})

# unmatched(<out_var> <lines> <head> <tail> [<regex>...]): the regexes that
# no line of the list <lines> matches as <head><regex><tail>.
function(unmatched out_var lines head tail)
    set(missing "")
    foreach(re IN LISTS ARGN)
        set(found FALSE)
        foreach(line IN LISTS lines)
            if(line MATCHES "${head}${re}${tail}")
                set(found TRUE)
            endif()
        endforeach()
        if(NOT found)
            list(APPEND missing "${re}")
        endif()
    endforeach()
    set(${out_var} "${missing}" PARENT_SCOPE)
endfunction()

# plot_case(NAME <name> ARGS <args...> EXIT <status> [FILE <picture>]
#           [TEXT <regex>...] [CURVES <n>] [CURVE <regex>...] [DRAWN] [GAP]
#           [PNG_SIZE <w> <h>] [STDERR <regex>...] [ENV <var=value>...] [NO_FILE]
#           [POINTS <title>|<n>...])
# TEXT: a text element of the SVG matches. CURVE: a curve's title matches.
# POINTS: the series of that title draws n point symbols (its key's sample
# among them).
# DRAWN: every curve has a line of at least two segments. GAP: some curve is
# broken in two or more pieces. NO_FILE: FILE does not exist afterwards, and
# no temporary file is left beside it.
function(plot_case)
    cmake_parse_arguments(C "DRAWN;GAP;NO_FILE" "NAME;EXIT;FILE;CURVES"
        "ARGS;TEXT;CURVE;PNG_SIZE;STDERR;ENV;POINTS" ${ARGN})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${C_ENV} ${PROBE} ${C_ARGS}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(problems "")
    check_exit(problems "${status}" "${C_EXIT}" "${err}" ${C_STDERR})
    if(C_NO_FILE)
        get_filename_component(folder ${C_FILE} DIRECTORY)
        file(GLOB left_over ${folder}/.kelmora-probe-plot-*)
        if(EXISTS ${C_FILE} OR left_over)
            string(APPEND problems "  left behind: ${C_FILE} ${left_over}\n")
        endif()
    endif()
    if(C_FILE AND C_FILE MATCHES "\\.svg$" AND NOT C_NO_FILE)
        execute_process(COMMAND ${SUMMARY} ${C_FILE}
            RESULT_VARIABLE parsed OUTPUT_VARIABLE summary ERROR_VARIABLE why)
        if(NOT parsed EQUAL 0)
            string(APPEND problems "  not an SVG picture: ${why}\n")
        endif()
        string(REGEX MATCHALL "text: [^\n]*" texts "${summary}")
        unmatched(missing "${texts}" "^text: " "$" ${C_TEXT})
        foreach(re IN LISTS missing)
            string(APPEND problems "  no text '${re}'\n")
        endforeach()
        string(REGEX MATCHALL "curve: [^\n]*" curves "${summary}")
        list(LENGTH curves n_curves)
        if(DEFINED C_CURVES AND NOT n_curves EQUAL C_CURVES)
            string(APPEND problems "  ${n_curves} curves, expected ${C_CURVES}\n")
        endif()
        unmatched(missing "${curves}" "^curve: " "\\|" ${C_CURVE})
        foreach(re IN LISTS missing)
            string(APPEND problems "  no curve titled '${re}'\n")
        endforeach()
        string(REGEX MATCHALL "points: [^\n]*" point_lines "${summary}")
        foreach(expected IN LISTS C_POINTS)
            list(FIND point_lines "points: ${expected}" at)
            if(at EQUAL -1)
                string(APPEND problems "  no series drawing points '${expected}' (${point_lines})\n")
            endif()
        endforeach()
        set(broken FALSE)
        foreach(c IN LISTS curves)
            string(REGEX MATCH "\\|([0-9]+)\\|([0-9]+)$" _ "${c}")
            # One move and one line are the key's sample of the curve.
            if(C_DRAWN AND CMAKE_MATCH_2 LESS 3)
                string(APPEND problems "  not drawn: ${c}\n")
            endif()
            if(CMAKE_MATCH_1 GREATER 2)
                set(broken TRUE)
            endif()
        endforeach()
        if(C_GAP AND NOT broken)
            string(APPEND problems "  no curve has a gap\n")
        endif()
    endif()
    if(C_PNG_SIZE)
        file(READ ${C_FILE} head LIMIT 24 HEX)
        list(GET C_PNG_SIZE 0 w)
        list(GET C_PNG_SIZE 1 h)
        math(EXPR w "${w}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR h "${h}" OUTPUT_FORMAT HEXADECIMAL)
        string(REGEX REPLACE "^0x" "" w "${w}")
        string(REGEX REPLACE "^0x" "" h "${h}")
        foreach(v w h)
            string(LENGTH "${${v}}" len)
            while(len LESS 8)
                set(${v} "0${${v}}")
                math(EXPR len "${len} + 1")
            endwhile()
        endforeach()
        string(TOLOWER "89504e470d0a1a0a0000000d49484452${w}${h}" expected)
        if(NOT head STREQUAL expected)
            string(APPEND problems "  PNG header ${head}, expected ${expected}\n")
        endif()
    endif()
    case_result("${C_NAME}" "${C_ARGS}" "${problems}" "${out}" "${err}")
endfunction()

set(w ${WORKDIR})
set(T "temperature \\(K\\)")

# Each property, in both formats, with its axis titles and its curves.
set(P "pressure \\(unit not stated\\)")
plot_case(NAME "loading" EXIT 0 ARGS plot loading --output ${w}/loading.svg FILE ${w}/loading.svg
    TEXT "${P}" "loading \\(unit not stated\\)" CURVES 6 DRAWN
    CURVE "hydrogen, T = 250 K" "nitrogen, T = 250 K" "hydrogen, T = 300 K" "nitrogen, T = 300 K"
          "hydrogen, T = 350 K" "nitrogen, T = 350 K")
# The two components' coefficients coincide: the second curve is dashed and
# marked, and its key says so; both axes are logarithmic (ticks a decade apart).
plot_case(NAME "mass-transfer" EXIT 0 ARGS plot mass-transfer --output ${w}/mtc.svg FILE ${w}/mtc.svg
    TEXT "${P}" "mass-transfer coefficient \\(unit not stated\\)" "0\\.1" "10" "100" "1000" CURVES 2 DRAWN
    CURVE "hydrogen" "nitrogen \\(the same values\\)")
foreach(p "viscosity|viscosity \\(Pa s\\)" "enthalpy|enthalpy \\(kJ/mol\\)"
          "heat-capacity|heat capacity \\(kJ/\\(mol K\\)\\)")
    string(REPLACE "|" ";" p "${p}")
    list(GET p 0 property)
    list(GET p 1 label)
    plot_case(NAME "${property}" EXIT 0 ARGS plot ${property} --output ${w}/${property}.svg
        FILE ${w}/${property}.svg TEXT "${T}" "${label}" CURVES 1 CURVE "kelmora" DRAWN)
endforeach()
# The viscosity's caveat is on every picture of it, a second line under the
# default title and under one of the user's.
set(caveat "liquid-form correlation, not a gas viscosity: docs/model\\.md#viscosity")
plot_case(NAME "viscosity, its caveat in the title" EXIT 0 ARGS plot viscosity --output ${w}/mu-caveat.svg
    FILE ${w}/mu-caveat.svg TEXT "viscosity, y = 0\\.75,0\\.25 \\([^)]*\\)" "${caveat}")
plot_case(NAME "viscosity, its caveat under a title given" EXIT 0
    ARGS plot viscosity --title "Mixture" --output ${w}/mu-caveat2.svg
    FILE ${w}/mu-caveat2.svg TEXT "Mixture" "${caveat}")
# An option's value is not read as an option, nor as the mode, wherever it stands.
plot_case(NAME "a title that reads like an option" EXIT 0
    ARGS --title -h --temperature 200:400:10 plot viscosity --output ${w}/mu-h.svg
    FILE ${w}/mu-h.svg TEXT "-h" "${caveat}")
foreach(property loading mass-transfer viscosity enthalpy heat-capacity)
    plot_case(NAME "${property}, PNG" EXIT 0 ARGS plot ${property} --output ${w}/${property}.png
        FILE ${w}/${property}.png PNG_SIZE 1280 800)
endforeach()
plot_case(NAME "PNG of another size" EXIT 0 ARGS plot loading --output ${w}/small.PNG --size 640,400
    FILE ${w}/small.PNG PNG_SIZE 640 400)

# The curves asked for, and the title as it stands.
plot_case(NAME "one component, five temperatures" EXIT 0
    ARGS plot loading --temperature 200:280:20 --pressure 1:10:0.5 --count 1 --output ${w}/h2.svg
    FILE ${w}/h2.svg CURVES 5 DRAWN CURVE "hydrogen, T = 200 K" "hydrogen, T = 280 K")
# The pressure plays no part in the viscosity, enthalpy and heat capacity:
# it is not in the key, and a family of pressures is refused.
plot_case(NAME "one pressure given, where it plays no part" EXIT 0
    ARGS plot heat-capacity --pressure 3 --temperature 200:400:10 --output ${w}/cp.svg
    FILE ${w}/cp.svg CURVES 1 DRAWN CURVE "kelmora")
foreach(property viscosity enthalpy heat-capacity)
    plot_case(NAME "${property}: no family of pressures" EXIT 2
        ARGS plot ${property} --pressure 1:3:1 --output ${w}/cp-e.svg FILE ${w}/cp-e.svg NO_FILE
        STDERR "--pressure: ${property} does not depend on the pressure; give one value")
endforeach()
# Nor does the temperature play a part in the mass-transfer coefficients.
plot_case(NAME "one temperature given, where it plays no part" EXIT 0
    ARGS plot mass-transfer --temperature 350 --output ${w}/mtc-t.svg
    FILE ${w}/mtc-t.svg CURVES 2 DRAWN CURVE "hydrogen" "nitrogen \\(the same values\\)")
plot_case(NAME "mass-transfer: no family of temperatures" EXIT 2
    ARGS plot mass-transfer --temperature 250:350:50 --output ${w}/mtc-e.svg FILE ${w}/mtc-e.svg NO_FILE
    STDERR "--temperature: mass-transfer does not depend on the temperature; give one value")
plot_case(NAME "title drawn as it stands" EXIT 0
    ARGS plot enthalpy --title "it's `date` $HOME a_b^c {x}" --output ${w}/title.svg
    FILE ${w}/title.svg TEXT "it's `date` \\$HOME a_b\\^c {x}")
# The viscosity is infinite at 0 K: a gap in the curve, not a point.
plot_case(NAME "non-finite values are gaps" EXIT 0
    ARGS plot viscosity --temperature -10:10:0.5 --output ${w}/gap.svg FILE ${w}/gap.svg
    CURVES 1 GAP)

# --reference: the reference points beside the library's curve of a pure
# gas, one symbol per point in the range and one in the key.
plot_case(NAME "viscosity of hydrogen with its reference" EXIT 0
    ARGS plot viscosity --reference --composition 1,0 --temperature 100:600:5 --output ${w}/ref-mu.svg
    FILE ${w}/ref-mu.svg TEXT "reference" CURVES 2 CURVE "kelmora" "reference"
    POINTS "reference|7" "kelmora|0")
plot_case(NAME "viscosity of nitrogen, references in the default range" EXIT 0
    ARGS plot viscosity --reference --composition 0,1 --output ${w}/ref-mu2.svg
    FILE ${w}/ref-mu2.svg CURVES 2 CURVE "reference" POINTS "reference|6")
plot_case(NAME "heat capacity of nitrogen with its reference" EXIT 0
    ARGS plot heat-capacity --reference --composition 0,1 --output ${w}/ref-cp.svg
    FILE ${w}/ref-cp.svg TEXT "reference" CURVES 2 CURVE "kelmora" "reference"
    POINTS "reference|3")
plot_case(NAME "heat capacity of hydrogen alone with its reference" EXIT 0
    ARGS plot heat-capacity --reference --composition 1,0 --count 1 --output ${w}/ref-cp1.svg
    FILE ${w}/ref-cp1.svg CURVES 2 POINTS "reference|3")
plot_case(NAME "reference, PNG" EXIT 0
    ARGS plot viscosity --reference --composition 1,0 --output ${w}/ref.png
    FILE ${w}/ref.png PNG_SIZE 1280 800)
foreach(bad
        "mixture|--composition~0.75,0.25|--reference: the reference data are for a pure gas"
        "default mixture|--count~2|--reference: the reference data are for a pure gas"
        "nitrogen left out|--composition~0,1~--count~1|--reference: the count must be 2"
        "count past the gas|--composition~1,0~--count~3|--reference: the count must be 2"
        "no reference in range|--composition~0,1~--temperature~700:900:1|--temperature: no reference point lies in the range")
    string(REPLACE "|" ";" parts "${bad}")
    list(GET parts 0 what)
    list(GET parts 1 extra)
    list(GET parts 2 message)
    string(REPLACE "~" ";" extra "${extra}")
    plot_case(NAME "reference refused: ${what}" EXIT 2
        ARGS plot viscosity --reference ${extra} --output ${w}/ref-e.svg FILE ${w}/ref-e.svg NO_FILE
        STDERR "${message}")
endforeach()
plot_case(NAME "reference refused: a property without reference data" EXIT 2
    ARGS plot enthalpy --reference --composition 1,0 --output ${w}/ref-e.svg FILE ${w}/ref-e.svg
    NO_FILE STDERR "--reference: reference data are drawn for viscosity and heat-capacity only")
plot_case(NAME "reference refused outside plot" EXIT 2 ARGS sweep --reference
    STDERR "--reference: unknown option here")
plot_case(NAME "reference refused: a value" EXIT 2
    ARGS plot viscosity --reference=yes --composition 1,0 --output ${w}/ref-e.svg FILE ${w}/ref-e.svg
    NO_FILE STDERR "--reference: takes no value")

# compare draws where two builds differ and keeps its exit status.
plot_case(NAME "compare map of two builds that differ" EXIT 1
    ARGS compare ${LIBRARY} ${NUDGED} --plot ${w}/differ.svg FILE ${w}/differ.svg
    TEXT "largest distance \\(ulp\\)" "temperature \\(K\\)" "${P}" CURVE "different")
# Two files of one name are told apart by their folders.
file(MAKE_DIRECTORY ${w}/other)
get_filename_component(library_name ${LIBRARY} NAME)
get_filename_component(library_folder ${LIBRARY} DIRECTORY)
get_filename_component(library_folder ${library_folder} NAME)
file(COPY_FILE ${LIBRARY} ${w}/other/${library_name})
plot_case(NAME "compare map of one name in two folders" EXIT 0
    ARGS compare ${LIBRARY} ${w}/other/${library_name} --plot ${w}/two-folders.svg FILE ${w}/two-folders.svg
    TEXT "largest distance of any entry point: ${library_folder}/${library_name} against other/${library_name}")
plot_case(NAME "compare map of a build with itself" EXIT 0
    ARGS compare ${LIBRARY} ${LIBRARY} --plot ${w}/same.svg FILE ${w}/same.svg
    TEXT "largest distance \\(ulp\\)" CURVE "identical")
plot_case(NAME "compare map, PNG" EXIT 1 ARGS compare ${LIBRARY} ${NUDGED} --plot ${w}/differ.png
    FILE ${w}/differ.png PNG_SIZE 1280 800)

# Errors: one line, exit 2, nothing left behind.
plot_case(NAME "unknown property" EXIT 2 ARGS plot density --output ${w}/e1.svg FILE ${w}/e1.svg
    NO_FILE STDERR "plot: 'density' is not a property")
plot_case(NAME "unknown extension" EXIT 2 ARGS plot loading --output ${w}/e2.jpg FILE ${w}/e2.jpg
    NO_FILE STDERR "--output: '[^']*e2\\.jpg' must end in \\.svg or \\.png")
plot_case(NAME "compare, unknown extension" EXIT 2 ARGS compare ${LIBRARY} ${LIBRARY} --plot ${w}/e3.pdf
    FILE ${w}/e3.pdf NO_FILE STDERR "--plot: '[^']*e3\\.pdf' must end in \\.svg or \\.png")
plot_case(NAME "no output" EXIT 2 ARGS plot loading STDERR "plot: needs --output FILE")
plot_case(NAME "no property" EXIT 2 ARGS plot --output ${w}/e4.svg STDERR "plot: needs a property")
plot_case(NAME "size too small" EXIT 2 ARGS plot loading --size 10,10 --output ${w}/e5.png
    FILE ${w}/e5.png NO_FILE STDERR "--size: '10,10'")
plot_case(NAME "title of two lines" EXIT 2 ARGS plot loading "--title=a\nb" --output ${w}/e6.svg
    FILE ${w}/e6.svg NO_FILE STDERR "--title: must be one line")
plot_case(NAME "count without values" EXIT 2 ARGS plot loading --count 0 --output ${w}/e7.svg
    FILE ${w}/e7.svg NO_FILE STDERR "--count: a count of 0 gives no value to draw")
plot_case(NAME "axis without a range" EXIT 2 ARGS plot viscosity --temperature 300 --output ${w}/e8.svg
    FILE ${w}/e8.svg NO_FILE STDERR "--temperature: the axis of the plot needs a range")
plot_case(NAME "folder that does not exist" EXIT 2 ARGS plot loading --output ${w}/none/e9.svg
    FILE ${w}/none/e9.svg NO_FILE STDERR "e9\\.svg: cannot write a file there: No such file or directory")
file(MAKE_DIRECTORY ${w}/empty-path)
plot_case(NAME "gnuplot not installed" EXIT 2 ENV PATH=${w}/empty-path
    ARGS plot loading --output ${w}/e10.svg FILE ${w}/e10.svg NO_FILE
    STDERR "plot: gnuplot is not installed \\(Debian package gnuplot-nox\\)")
# A gnuplot that writes half a picture and fails: its complaint is the
# error, and a picture drawn before stays as it was.
file(MAKE_DIRECTORY ${w}/failing-path)
file(WRITE ${w}/failing-path/gnuplot
    "#!/bin/sh\ncat >/dev/null\necho '<svg'\necho 'gnuplot> plot' >&2\necho '         line 7: simulated failure' >&2\necho '' >&2\nexit 1\n")
file(CHMOD ${w}/failing-path/gnuplot PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${w}/kept.svg "earlier picture\n")
plot_case(NAME "gnuplot failing" EXIT 2 ENV PATH=${w}/failing-path
    ARGS plot loading --output ${w}/kept.svg STDERR "gnuplot: line 7: simulated failure")
file(READ ${w}/kept.svg kept)
file(GLOB left_over ${w}/.kelmora-probe-plot-*)
if(NOT kept STREQUAL "earlier picture\n" OR left_over)
    fail_case("gnuplot failing" "the earlier picture was replaced or a partial file left: ${left_over}")
endif()

# The colour bar of the compare map reaches the largest distance found and no
# further: one ulp here, so it holds that value alone, on a linear scale. The
# script is recorded on its way to the real gnuplot.
find_program(REAL_GNUPLOT gnuplot)
find_program(TEE tee)
file(MAKE_DIRECTORY ${w}/recording-path)
file(WRITE ${w}/recording-path/gnuplot "#!/bin/sh\n'${TEE}' '${w}/recorded.gp' | '${REAL_GNUPLOT}' \"$@\"\n")
file(CHMOD ${w}/recording-path/gnuplot PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
plot_case(NAME "compare map, colour bar up to one ulp" EXIT 1 ENV PATH=${w}/recording-path
    ARGS compare ${LIBRARY} ${NUDGED} --plot ${w}/one-ulp.svg FILE ${w}/one-ulp.svg CURVE "different")
file(READ ${w}/recorded.gp recorded)
if(NOT recorded MATCHES "\nset cbrange \\[0\\.5:1\\.5\\]\n" OR recorded MATCHES "logscale cb")
    fail_case("compare map, colour bar up to one ulp" "the colour bar is not [0.5:1.5], linear")
endif()

finish_cases()
