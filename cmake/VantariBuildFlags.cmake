# Compile flags every target of the project links against (warnings, sanitizers, fuzzing coverage).
add_library(vantari_build_flags INTERFACE)
target_compile_features(vantari_build_flags INTERFACE cxx_std_17)
target_compile_options(vantari_build_flags INTERFACE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(vantari_build_flags INTERFACE
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00
    QT_NO_CAST_FROM_BYTEARRAY)
if(VANTARI_WERROR)
    target_compile_options(vantari_build_flags INTERFACE -Werror)
endif()
if(WITH_ASAN)
    target_compile_options(vantari_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(vantari_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(WITH_TSAN)
    target_compile_options(vantari_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(vantari_build_flags INTERFACE -fsanitize=thread)
endif()
if(WITH_FUZZERS)
    # Coverage for libFuzzer in every library, so the fuzzers see into the parsers they drive.
    target_compile_options(vantari_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
    set(VANTARI_FORMAT_GLOBS)
    foreach(folder app devices discovery config firmware ravelnet devsim bench tests resources)
        list(APPEND VANTARI_FORMAT_GLOBS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    endforeach()
    file(GLOB_RECURSE VANTARI_FORMAT_SOURCES CONFIGURE_DEPENDS ${VANTARI_FORMAT_GLOBS})
    add_custom_target(format COMMAND ${CLANG_FORMAT_EXECUTABLE} -i ${VANTARI_FORMAT_SOURCES}
        COMMENT "Formatting sources with clang-format")
endif()
