# libsodium: Debian's libsodium-dev on Linux; for Windows the static build scripts/build-windows-deps.sh makes
# from Debian's source (found through CMAKE_PREFIX_PATH). Defines the target Sodium::Sodium.
find_path(SODIUM_INCLUDE_DIR sodium.h)
if(WIN32)
    find_library(SODIUM_LIBRARY NAMES libsodium.a sodium)
else()
    find_library(SODIUM_LIBRARY NAMES sodium)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Sodium REQUIRED_VARS SODIUM_LIBRARY SODIUM_INCLUDE_DIR)
if(Sodium_FOUND AND NOT TARGET Sodium::Sodium)
    add_library(Sodium::Sodium UNKNOWN IMPORTED)
    set_target_properties(Sodium::Sodium PROPERTIES IMPORTED_LOCATION "${SODIUM_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${SODIUM_INCLUDE_DIR}")
    if(WIN32)
        # The static library's headers must not ask for DLL imports.
        set_target_properties(Sodium::Sodium PROPERTIES INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
    endif()
endif()
mark_as_advanced(SODIUM_INCLUDE_DIR SODIUM_LIBRARY)
