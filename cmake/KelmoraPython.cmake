# KELMORA_PYTHON: the Python 3 interpreter of the build machine that writes
# the wheel and runs the Python tests. Given on the command line, it is used
# as it is; else the first of Debian's /usr/bin/python3 and the python3 on
# PATH that imports numpy (a python3 of a version manager, without Debian's
# python3-numpy, is passed over). KELMORA_PYTHON_TESTS is ON when it also
# imports pytest.
set(KELMORA_PYTHON "" CACHE FILEPATH "Python 3 with numpy: writes the wheel, runs the Python tests")
if(NOT KELMORA_PYTHON)
    find_program(KELMORA_PYTHON_DEBIAN python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(KELMORA_PYTHON_PATH python3)
    mark_as_advanced(KELMORA_PYTHON_DEBIAN KELMORA_PYTHON_PATH)
    foreach(candidate IN ITEMS ${KELMORA_PYTHON_DEBIAN} ${KELMORA_PYTHON_PATH})
        execute_process(COMMAND ${candidate} -c "import numpy"
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
        if(status EQUAL 0)
            set(KELMORA_PYTHON ${candidate} CACHE FILEPATH
                "Python 3 with numpy: writes the wheel, runs the Python tests" FORCE)
            break()
        endif()
    endforeach()
endif()
set(KELMORA_PYTHON_TESTS OFF)
if(KELMORA_PYTHON)
    execute_process(COMMAND ${KELMORA_PYTHON} -c "import numpy, pytest"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
        set(KELMORA_PYTHON_TESTS ON)
    endif()
else()
    message(WARNING "no Python 3 with numpy found: no Python package or wheel is built "
        "(install Debian's python3-numpy, or set KELMORA_PYTHON)")
endif()
