# Release packages (CPack): `--target package` writes, in the build folder,
#   kelmora-<version>-win64.zip     (Windows: the DLLs kelmora and
#                                    kelmora_array, probe, headers, .defs, the
#                                    MSVC import libraries kelmora.lib and
#                                    kelmora_array.lib, the MinGW import
#                                    libraries lib*.dll.a, CMake package, README)
#   kelmora-<version>-<system>.tar.gz  (elsewhere: a relocatable prefix;
#                                    <system> is Linux for x86-64 and names
#                                    the processor otherwise: Linux-aarch64)
# and a SHA-256 checksum file beside each. Included by the top-level
# CMakeLists.txt once the library and the probe are defined.

# The array library's export list, beside the host library's KELMORA_DEF.
set(KELMORA_ARRAY_DEF ${PROJECT_SOURCE_DIR}/kelmora/array/kelmora_array.def)

if(WIN32)
    # kelmora.lib for MSVC's linker, made from the export list alone (names
    # and the module name kelmora.dll), so that it lists exactly what the DLL
    # exports. MinGW links libkelmora.dll.a, the linker's own import library.
    if(CMAKE_DLLTOOL)
        set(KELMORA_DLLTOOL ${CMAKE_DLLTOOL})
    else()
        get_filename_component(compiler_dir ${CMAKE_C_COMPILER} DIRECTORY)
        find_program(KELMORA_DLLTOOL NAMES ${KELMORA_MINGW_PREFIX}-dlltool x86_64-w64-mingw32-dlltool dlltool
            HINTS ${compiler_dir} REQUIRED)
    endif()
    set(import_libs "")
    foreach(module kelmora kelmora_array)
        set(def ${KELMORA_DEF})
        if(module STREQUAL "kelmora_array")
            set(def ${KELMORA_ARRAY_DEF})
        endif()
        set(import_lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${module}.lib)
        add_custom_command(OUTPUT ${import_lib}
            COMMAND ${KELMORA_DLLTOOL} --machine i386:x86-64 --input-def ${def}
                --dllname ${module}.dll --output-lib ${module}.lib
            # (dlltool names the archive's members after the output path given.)
            WORKING_DIRECTORY ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}
            DEPENDS ${def}
            COMMENT "Import library ${module}.lib from ${module}.def"
            VERBATIM)
        list(APPEND import_libs ${import_lib})
    endforeach()
    add_custom_target(kelmora-msvc-import-lib ALL DEPENDS ${import_libs})
    install(FILES ${import_libs} ${KELMORA_DEF} ${KELMORA_ARRAY_DEF}
        DESTINATION ${CMAKE_INSTALL_LIBDIR})
    set(KELMORA_PACKAGE_SYSTEM win64)
    set(CPACK_GENERATOR ZIP)
    set(KELMORA_PACKAGE_EXTENSION zip)
else()
    # Installed, the probe finds the library in the lib folder beside its own
    # bin folder, wherever the prefix is unpacked.
    file(RELATIVE_PATH bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(kelmora-probe PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
    set(KELMORA_PACKAGE_SYSTEM ${CMAKE_SYSTEM_NAME})
    if(NOT KELMORA_X86_64)
        string(APPEND KELMORA_PACKAGE_SYSTEM -${CMAKE_SYSTEM_PROCESSOR})
    endif()
    set(CPACK_GENERATOR TGZ)
    set(KELMORA_PACKAGE_EXTENSION tar.gz)
endif()

# The README sits at the top of a package; a plain `cmake --install` leaves
# it out of the prefix.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
# The default data set and the template of the data set files, beside it.
install(FILES ${PROJECT_SOURCE_DIR}/data/hydrogen-nitrogen.toml ${PROJECT_SOURCE_DIR}/data/template.toml
    DESTINATION data COMPONENT release EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME kelmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# (Kept apart: including CPack leaves the source package's name in
# CPACK_PACKAGE_FILE_NAME.)
set(KELMORA_PACKAGE_FILE_NAME kelmora-${PROJECT_VERSION}-${KELMORA_PACKAGE_SYSTEM})
set(CPACK_PACKAGE_FILE_NAME ${KELMORA_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Everything in one archive, under one top folder named like the archive.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/CMakeUserPresets\\\\.json$")
include(CPack)
