# Checks that the objects compiled for AVX2 with FMA (OBJECTS) define no code
# that an object compiled for another instruction set could define as well:
# every function they hold is local to them, or its name holds the level's
# namespace avx2_fma (a function of that namespace, or a template
# instantiated for its lane types), so that no other object can define the
# same symbol and the linker can never keep one copy for both. Inline
# functions and templates a Debug build emits are held to the same rule as
# the entry points. Their data (the tables, constants of the headers) is
# the same on every target and may be shared. And the level's entry points
# are there. Run by CTest: cmake -DNM=... -DOBJECTS=... -P.
execute_process(COMMAND ${NM} -C --defined-only ${OBJECTS}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${OBJECTS}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(entries "")
foreach(line IN LISTS lines)
    # "address type name" (a template's name with its return type): T global
    # code, W weak code, i indirect; V is a weak object, data (such as
    # DW.ref.__gxx_personality_v0, which an instrumented build emits for the
    # unwinder), and may be shared.
    if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.*)$")
        continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(type MATCHES "^[TWi]$")
        if(NOT name MATCHES "(^|[^A-Za-z0-9_])avx2_fma::")
            message(FATAL_ERROR "an AVX2 object defines code another object may share: ${line}")
        endif()
        if(name MATCHES "^kelmora::math::avx2_fma::([a-z0-9_]+)\\(")
            list(APPEND entries "math::${CMAKE_MATCH_1}")
        elseif(name MATCHES "^void kelmora::array::detail::([a-z0-9_]+)<kelmora::math::isa::avx2_fma::Lanes4>\\(")
            list(APPEND entries "array::${CMAKE_MATCH_1}")
        endif()
    endif()
endforeach()
list(SORT entries)
set(want "array::loadings;array::loadings_columns;array::viscosities;array::viscosities_columns;math::exp10_array;math::exp_array")
if(NOT entries STREQUAL want)
    message(FATAL_ERROR "the AVX2 objects should define ${want}; found ${entries}:\n${symbols}")
endif()
