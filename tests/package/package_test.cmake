# Checks of a release package, each run by CTest as one step:
#   make        CPack writes the package and its checksum file into a folder of
#               the test's own; the checksum is checked as a user checks it, the
#               package is unpacked into a fresh folder outside the build tree,
#               and what it holds is compared with the list it must hold
#   run-probe   (ELF) the unpacked probe, started from another folder with no
#               library path set (under qemu-user for ARM64), loads the
#               unpacked library through $ORIGIN
#   exports     (Windows, under Wine) the unpacked probe finds the eight entry
#               points by name and by ordinal in the unpacked kelmora.dll
#   import-lib  (Windows) kelmora.lib names the module kelmora.dll and imports
#               exactly the eight entry points by name
#   msvc-link   (Windows) a program compiled for the MSVC ABI and linked by an
#               MSVC-compatible linker with kelmora.lib alone imports the eight
#               names from kelmora.dll and runs against the unpacked DLL
#   python      the Python package folder holds the released array library;
#               (ELF) imported from another folder, it loads that copy
#   fortran     a Fortran program compiled against the unpacked kelmora.f90
#               and linked with the unpacked libraries runs (under Wine on
#               Windows) and finds the libraries' values
#   cleanup     removes the unpacked folder
# Variables: -DSTEP, -DPACKAGE (file name without extension), -DEXTENSION,
# -DUNPACK (the fresh folder), -DROOT (the package's top folder in it),
# -DWORKDIR (the step's scratch folder), and per step: CPACK, CPACK_CONFIG,
# FILES (comma-separated, relative to the package root), DEF, SOURCE_DIR,
# BUILD_DIR, READELF, RUNPATH, LIBRARY_FILE, EMULATOR, NM, OBJDUMP, CLANG,
# LLD_LINK, CONSUMER_SOURCE, PYTHON, RUN_PYTHON, PYTHON_PLATFORM, ARRAY_FILE,
# PYTHON_LIBRARY_NAME, VERSION, FORTRAN, CXX, WINDOWS.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../script_helpers.cmake)
# Every step's programs run in its own scratch folder.
set(RUN_DIRECTORY ${WORKDIR})

# The eight names of the export list, in ordinal order, and their ordinals.
function(read_def out_names out_ordinals)
    include(${SOURCE_DIR}/cmake/KelmoraHelpers.cmake)
    kelmora_read_exports(${DEF} names ordinals)
    list(LENGTH names n)
    if(NOT n EQUAL 8)
        message(FATAL_ERROR "${DEF} lists ${n} entry points")
    endif()
    set(${out_names} "${names}" PARENT_SCOPE)
    set(${out_ordinals} "${ordinals}" PARENT_SCOPE)
endfunction()

function(expect_same_set what actual expected)
    list(SORT actual)
    list(SORT expected)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}:\n  found    ${actual}\n  expected ${expected}")
    endif()
endfunction()

# The contents of every section named SECTION in an object listing
# (objdump -s), one per archive member that has it, each read as text from
# byte SKIP up to the first NUL, into OUT.
function(section_strings listing section skip out)
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(contents "")
    set(hex "")
    set(inside FALSE)
    # (A closing heading flushes the last section.)
    foreach(line IN LISTS lines ITEMS "Contents of section (end):")
        set(heading "")
        if(line MATCHES "file format")
            set(heading "(member)")
        elseif(line MATCHES "^Contents of section (.*):$")
            set(heading "${CMAKE_MATCH_1}")
        endif()
        if(heading)
            if(inside)
                list(APPEND contents "${hex}")
            endif()
            set(inside FALSE)
            if(heading STREQUAL section)
                set(inside TRUE)
                set(hex "")
            endif()
        elseif(inside AND line MATCHES "^ [0-9a-f]+ ([0-9a-f ]+)")
            # Offset, up to four groups of hex bytes, two spaces, the bytes as text.
            string(FIND "${CMAKE_MATCH_1}  " "  " cut)
            string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${cut} bytes)
            string(REPLACE " " "" bytes "${bytes}")
            string(APPEND hex "${bytes}")
        endif()
    endforeach()
    set(decoded "")
    foreach(h IN LISTS contents)
        set(text "")
        string(LENGTH "${h}" n)
        math(EXPR i "2 * ${skip}")
        while(i LESS n)
            string(SUBSTRING "${h}" ${i} 2 byte)
            math(EXPR code "0x${byte}")
            if(code EQUAL 0)
                break()
            endif()
            string(ASCII ${code} c)
            string(APPEND text "${c}")
            math(EXPR i "${i} + 2")
        endwhile()
        list(APPEND decoded "${text}")
    endforeach()
    set(${out} "${decoded}" PARENT_SCOPE)
endfunction()

set(root ${ROOT})
if(NOT STEP STREQUAL "cleanup")
    empty_folder(${WORKDIR})
endif()

if(STEP STREQUAL "make")
    set(out ${WORKDIR}/out)
    run(COMMAND ${CPACK} --config ${CPACK_CONFIG} -B ${out})
    set(archive ${PACKAGE}.${EXTENSION})
    foreach(f ${archive} ${archive}.sha256)
        if(NOT EXISTS ${out}/${f})
            message(FATAL_ERROR "CPack did not write ${f}:\n${last_output}")
        endif()
    endforeach()

    # One line, "<sha-256>  <file>", checked the way a user checks it.
    file(READ ${out}/${archive}.sha256 sums)
    file(SHA256 ${out}/${archive} digest)
    if(NOT sums STREQUAL "${digest}  ${archive}\n")
        message(FATAL_ERROR "${archive}.sha256 holds '${sums}', the file's SHA-256 is ${digest}")
    endif()
    run(COMMAND sha256sum --check --strict ${archive}.sha256 WORKING_DIRECTORY ${out})

    empty_folder(${UNPACK})
    run(COMMAND ${CMAKE_COMMAND} -E tar xf ${out}/${archive} WORKING_DIRECTORY ${UNPACK})
    file(GLOB top RELATIVE ${UNPACK} ${UNPACK}/*)
    if(NOT top STREQUAL PACKAGE)
        message(FATAL_ERROR "${archive} unpacks to '${top}', expected one folder ${PACKAGE}")
    endif()
    file(GLOB_RECURSE held RELATIVE ${root} LIST_DIRECTORIES false ${root}/*)
    string(REPLACE "," ";" files "${FILES}")
    expect_same_set("files in ${archive}" "${held}" "${files}")

    # Nothing in it points back into the build: every path it needs is
    # relative to where it is unpacked.
    foreach(f IN LISTS held)
        foreach(tree ${BUILD_DIR} ${SOURCE_DIR})
            file(STRINGS ${root}/${f} hits REGEX "${tree}/")
            if(hits)
                message(FATAL_ERROR "${f} in ${archive} names ${tree}: ${hits}")
            endif()
        endforeach()
    endforeach()
    # A shipped export list is the one the library was linked from.
    file(SHA256 ${DEF} want)
    foreach(f IN LISTS held)
        if(f MATCHES "(^|/)kelmora\\.def$")
            file(SHA256 ${root}/${f} got)
            if(NOT want STREQUAL got)
                message(FATAL_ERROR "${f} in ${archive} differs from ${DEF}")
            endif()
        endif()
    endforeach()
    message(STATUS "${archive}: checksum ok, unpacked into ${UNPACK}, holds ${held}")

elseif(STEP STREQUAL "run-probe")
    run(COMMAND ${READELF} -d ${root}/bin/kelmora-probe)
    if(NOT last_output MATCHES "\\(RUNPATH\\) +Library runpath: \\[([^]\n]*)\\]" OR
       NOT CMAKE_MATCH_1 STREQUAL RUNPATH)
        message(FATAL_ERROR "bin/kelmora-probe does not search ${RUNPATH}:\n${last_output}")
    endif()
    # The probe names the file the loader mapped, symbolic links resolved.
    file(REAL_PATH ${root}/lib/${LIBRARY_FILE} expected)
    foreach(args "--format;json" "exports;--format;json")
        run(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${EMULATOR} ${root}/bin/kelmora-probe ${args})
        string(JSON library GET "${last_output}" library)
        if(NOT library STREQUAL expected)
            message(FATAL_ERROR "kelmora-probe ${args} loaded '${library}', not ${expected}")
        endif()
    endforeach()
    # (The last run was `exports`.)
    string(JSON ok GET "${last_output}" ok)
    if(NOT ok STREQUAL "ON")
        message(FATAL_ERROR "unpacked kelmora-probe exports: ${last_output}")
    endif()
    message(STATUS "unpacked probe loaded ${library}: ${last_output}")

elseif(STEP STREQUAL "exports")
    read_def(names ordinals)
    # Started from another folder: the probe finds the DLL beside itself.
    run(COMMAND ${EMULATOR} ${root}/bin/kelmora-probe.exe exports --format json)
    string(JSON library GET "${last_output}" library)
    # Wine shows a Linux path through drive Z:, as the program was started.
    string(REPLACE "/" "\\" expected "Z:${root}/bin/kelmora.dll")
    string(TOLOWER "${library}" library_lower)
    string(TOLOWER "${expected}" expected_lower)
    if(NOT library_lower STREQUAL expected_lower)
        message(FATAL_ERROR "the unpacked probe loaded '${library}', not ${expected}")
    endif()
    string(JSON by_ordinal GET "${last_output}" ordinals)
    string(JSON ok GET "${last_output}" ok)
    string(JSON n LENGTH "${last_output}" entry_points)
    if(NOT by_ordinal STREQUAL "ON" OR NOT ok STREQUAL "ON" OR NOT n EQUAL 8)
        message(FATAL_ERROR "unpacked kelmora-probe.exe exports: ${last_output}")
    endif()
    foreach(i RANGE 7)
        list(GET names ${i} name)
        list(GET ordinals ${i} ordinal)
        string(JSON got_name GET "${last_output}" entry_points ${i} name)
        string(JSON got_ordinal GET "${last_output}" entry_points ${i} ordinal)
        string(JSON status GET "${last_output}" entry_points ${i} status)
        if(NOT got_name STREQUAL name OR NOT got_ordinal EQUAL ordinal OR NOT status STREQUAL "ok")
            message(FATAL_ERROR "${name} @${ordinal}: the probe reports ${got_name} @${got_ordinal} ${status}")
        endif()
    endforeach()
    message(STATUS "unpacked probe, ${library}: ${last_output}")

elseif(STEP STREQUAL "import-lib")
    read_def(names ordinals)
    set(lib ${root}/lib/kelmora.lib)
    # Each entry point: the import address __imp_NAME and the thunk NAME.
    run(COMMAND ${NM} ${lib})
    string(REGEX MATCHALL "[0-9a-f]+ I __imp_[A-Za-z0-9_]+" imports "${last_output}")
    string(REGEX REPLACE "[0-9a-f]+ I __imp_" "" imports "${imports}")
    expect_same_set("__imp_ symbols of kelmora.lib" "${imports}" "${names}")
    string(REGEX MATCHALL "\n[0-9a-f]+ T [A-Za-z0-9_]+" thunks "${last_output}")
    string(REGEX REPLACE "\n[0-9a-f]+ T " "" thunks "${thunks}")
    expect_same_set("thunks of kelmora.lib" "${thunks}" "${names}")
    # The name each import is looked up by (the hint/name entry: two bytes of
    # hint, then the name) and the module they all come from (the one name
    # in the import directory's name table; the other members hold none).
    run(COMMAND ${OBJDUMP} -s -j .idata$6 -j .idata$7 ${lib})
    section_strings("${last_output}" ".idata$6" 2 lookups)
    expect_same_set("names kelmora.lib looks up" "${lookups}" "${names}")
    section_strings("${last_output}" ".idata$7" 0 modules)
    list(FILTER modules EXCLUDE REGEX "^$")
    if(NOT modules STREQUAL "kelmora.dll")
        message(FATAL_ERROR "kelmora.lib names the module(s) '${modules}', expected kelmora.dll")
    endif()
    message(STATUS "kelmora.lib: module ${modules}, imports ${imports}, looked up by name as ${lookups}")

elseif(STEP STREQUAL "msvc-link")
    read_def(names ordinals)
    run(COMMAND ${CLANG} --target=x86_64-pc-windows-msvc -ffreestanding -O2 -Wall -Wextra -Werror
        -I${root}/include -c ${CONSUMER_SOURCE} -o ${WORKDIR}/consumer.obj)
    run(COMMAND ${LLD_LINK} /nologo /entry:mainCRTStartup /subsystem:console /nodefaultlib
        /out:${WORKDIR}/consumer.exe ${WORKDIR}/consumer.obj ${root}/lib/kelmora.lib)
    run(COMMAND ${OBJDUMP} -p ${WORKDIR}/consumer.exe)
    string(REGEX MATCHALL "DLL Name: [^\n]*" modules "${last_output}")
    if(NOT modules STREQUAL "DLL Name: kelmora.dll")
        message(FATAL_ERROR "consumer.exe imports from: ${modules}\n${last_output}")
    endif()
    string(REGEX MATCHALL "\t +[0-9]+  QUORAX_[A-Z]+" imported "${last_output}")
    string(REGEX REPLACE "\t +[0-9]+  " "" imported "${imported}")
    expect_same_set("names consumer.exe imports" "${imported}" "${names}")
    # Windows finds the DLL beside the program.
    file(COPY ${root}/bin/kelmora.dll DESTINATION ${WORKDIR})
    run(COMMAND ${EMULATOR} ${WORKDIR}/consumer.exe)
    message(STATUS "consumer.exe, linked with kelmora.lib, imports ${imported} from kelmora.dll and runs")

elseif(STEP STREQUAL "python")
    set(package ${root}/python/kelmora)
    # The library inside the package folder is the released one.
    file(SHA256 ${root}/${ARRAY_FILE} want)
    file(SHA256 ${package}/${PYTHON_LIBRARY_NAME} got)
    if(NOT want STREQUAL got)
        message(FATAL_ERROR "python/kelmora/${PYTHON_LIBRARY_NAME} differs from ${ARRAY_FILE}")
    endif()
    if(RUN_PYTHON)
        # Imported from another folder through PYTHONPATH alone, the package opens its own copy.
        run(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${root}/python PYTHONDONTWRITEBYTECODE=1
            --unset=LD_LIBRARY_PATH ${PYTHON} -c
            # (Lines, not semicolons, which would split the argument.)
            "import kelmora\nprint(kelmora.library_path())\nprint(kelmora.__version__)\nprint(repr(float(kelmora.molecular_weight([0.75, 0.25]))))")
        set(expected "${package}/${PYTHON_LIBRARY_NAME}\n${VERSION}\n8.503250122070312\n")
        if(NOT last_output STREQUAL expected)
            message(FATAL_ERROR "the unpacked package printed:\n${last_output}expected:\n${expected}")
        endif()
    else()
        # The name the package loads on its platform (sys.platform
        # PYTHON_PLATFORM) is the library's it holds.
        run(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${root}/python PYTHONDONTWRITEBYTECODE=1
            ${PYTHON} -c "import kelmora._library\nprint(kelmora._library.library_file_name('${PYTHON_PLATFORM}'))")
        if(NOT last_output STREQUAL "${PYTHON_LIBRARY_NAME}\n")
            message(FATAL_ERROR "on ${PYTHON_PLATFORM} the package loads '${last_output}', the folder holds ${PYTHON_LIBRARY_NAME}")
        endif()
    endif()
    # The wheel the build wrote for this platform holds the same library.
    run(COMMAND ${PYTHON} -c
        "import hashlib, sys, zipfile\nprint(hashlib.sha256(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])).hexdigest())"
        ${WHEEL} kelmora/${PYTHON_LIBRARY_NAME})
    if(NOT last_output STREQUAL "${want}\n")
        message(FATAL_ERROR "kelmora/${PYTHON_LIBRARY_NAME} in ${WHEEL} differs from ${ARRAY_FILE}")
    endif()
    message(STATUS "python/kelmora holds ${PYTHON_LIBRARY_NAME}, the released library, as the wheel does")

elseif(STEP STREQUAL "fortran")
    # Compiled as a user compiles it: the module's source from include/, the
    # libraries from the unpacked folder.
    set(tests ${SOURCE_DIR}/tests)
    run(COMMAND ${CXX} -O2 -I${root}/include -I${tests} -c ${tests}/fortran/support.cpp -o support.o)
    if(WINDOWS)
        set(program ${WORKDIR}/fortran_test.exe)
        set(link -L${root}/lib -lkelmora -lkelmora_array -static -lstdc++)
    else()
        set(program ${WORKDIR}/fortran_test)
        # By their run-time names: the consumer step, running beside this one,
        # removes the development link libkelmora.so.
        file(GLOB link ${root}/lib/libkelmora.so.[0-9] ${root}/lib/libkelmora_array.so.[0-9])
        list(APPEND link -Wl,-rpath,${root}/lib -lstdc++)
    endif()
    run(COMMAND ${FORTRAN} -O2 -std=f2018 ${root}/include/kelmora.f90 ${tests}/fortran/fortran_test.f90
        support.o ${link} -o ${program})
    if(WINDOWS)
        # Windows finds the DLLs beside the program.
        file(COPY ${root}/bin/kelmora.dll ${root}/bin/kelmora_array.dll DESTINATION ${WORKDIR})
    endif()
    run(COMMAND ${EMULATOR} ${program} ${VERSION})
    message(STATUS "Fortran program against the unpacked module and libraries: ${last_output}")

elseif(STEP STREQUAL "cleanup")
    file(REMOVE_RECURSE ${UNPACK})

else()
    message(FATAL_ERROR "package_test.cmake: unknown STEP '${STEP}'")
endif()
