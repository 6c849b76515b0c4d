# Checks that the array library's four-lane loops (the objects among
# OBJECTS whose names hold each of NAMES) contain no fused multiply-add,
# which would round once where the scalar arithmetic rounds twice, and that
# they are the four-lane code (256-bit divisions). Run by CTest:
# cmake -DOBJDUMP=... -DOBJECTS=... -DNAMES=... -P.
foreach(name IN LISTS NAMES)
    set(found "")
    foreach(object IN LISTS OBJECTS)
        if(object MATCHES "${name}")
            list(APPEND found "${object}")
        endif()
    endforeach()
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one object named ${name} among ${OBJECTS}")
    endif()
    execute_process(COMMAND ${OBJDUMP} -d ${found} OUTPUT_VARIABLE code RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} failed on ${found}")
    endif()
    string(REGEX MATCHALL "vfn?m(add|sub)[a-z0-9]*" fused "${code}")
    if(fused)
        list(REMOVE_DUPLICATES fused)
        message(FATAL_ERROR "${found} holds fused operations: ${fused}")
    endif()
    if(NOT code MATCHES "vdivpd[^\n]*%ymm")
        message(FATAL_ERROR "${found} holds no four-lane division: not the four-lane loops?")
    endif()
endforeach()
