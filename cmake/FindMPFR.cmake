# FindMPFR: the MPFR library (and GMP, which it is built on).
#   MPFR_FOUND, MPFR_INCLUDE_DIR, MPFR_LIBRARY, GMP_LIBRARY
#   MPFR::MPFR   imported target: MPFR's header and both libraries
# find_package(MPFR [REQUIRED] [QUIET]).
find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
find_library(GMP_LIBRARY gmp)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MPFR REQUIRED_VARS MPFR_LIBRARY GMP_LIBRARY MPFR_INCLUDE_DIR)
mark_as_advanced(MPFR_INCLUDE_DIR MPFR_LIBRARY GMP_LIBRARY)

if(MPFR_FOUND AND NOT TARGET MPFR::MPFR)
    add_library(MPFR::MPFR UNKNOWN IMPORTED)
    set_target_properties(MPFR::MPFR PROPERTIES
        IMPORTED_LOCATION ${MPFR_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${MPFR_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES ${GMP_LIBRARY})
endif()
