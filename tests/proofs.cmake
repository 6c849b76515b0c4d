# The fast paths' machine proofs (kelmora/math/proofs), run from the sources:
# for every kernel of proofs.list, that its Gappa script follows the code
# (drift), that Sollya's certified bounds lie inside the script's hypotheses,
# that Gappa proves the error bounds below eps in each rounding mode, and that
# these checks fail on a changed kernel or a loosened hypothesis (selftest).
# Needs Python 3 and the Debian packages gappa and sollya.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(kelmora_proofs_list ${PROJECT_SOURCE_DIR}/kelmora/math/proofs/proofs.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kelmora_proofs_list})
file(STRINGS ${kelmora_proofs_list} kelmora_proofs REGEX "^[A-Za-z0-9_]+[ \t]")
foreach(line IN LISTS kelmora_proofs)
    string(REGEX MATCH "^[A-Za-z0-9_]+" kernel "${line}")
    foreach(check drift hypotheses selftest ne up dn zr)
        if(check MATCHES "^(ne|up|dn|zr)$")
            set(arguments gappa ${PROJECT_SOURCE_DIR} ${kernel} ${check})
        else()
            set(arguments ${check} ${PROJECT_SOURCE_DIR} ${kernel})
        endif()
        add_test(NAME kelmora-proof-${kernel}-${check}
            COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/proof_check.py ${arguments})
        set_tests_properties(kelmora-proof-${kernel}-${check} PROPERTIES LABELS proof TIMEOUT 1800)
    endforeach()
endforeach()
