# Checks that the object compiled for AVX2 (OBJECTS) defines no code but its
# two entry points: every other function it holds must be local to it. Its
# data (the tables, inline variables of the headers) is the same on every
# target and may be shared. Run by CTest: cmake -DNM=... -DOBJECTS=... -P.
execute_process(COMMAND ${NM} -C --defined-only ${OBJECTS}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${OBJECTS}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(entries 0)
foreach(line IN LISTS lines)
    # "address type name": T global code, W weak code, i indirect; V is a weak
    # object, data (such as DW.ref.__gxx_personality_v0, which an
    # instrumented build emits for the unwinder), and may be shared.
    if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.*)$")
        continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(type MATCHES "^[TWi]$")
        if(name MATCHES "^kelmora::math::detail::exp(10)?_array_avx2\\(")
            math(EXPR entries "${entries} + 1")
        else()
            message(FATAL_ERROR "the AVX2 object defines shared code: ${line}")
        endif()
    endif()
endforeach()
if(NOT entries EQUAL 2)
    message(FATAL_ERROR "the AVX2 object should define exp_array_avx2 and exp10_array_avx2; found ${entries}:\n${symbols}")
endif()
