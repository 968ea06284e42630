# Settings every target of the project links against.
add_library(vantari_settings INTERFACE)
target_compile_features(vantari_settings INTERFACE cxx_std_17)
target_compile_options(vantari_settings INTERFACE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(vantari_settings INTERFACE
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00
    QT_NO_CAST_FROM_BYTEARRAY)
if(VANTARI_WERROR)
    target_compile_options(vantari_settings INTERFACE -Werror)
endif()
if(WITH_ASAN)
    target_compile_options(vantari_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(vantari_settings INTERFACE -fsanitize=address,undefined)
endif()
if(WITH_FUZZERS)
    # Coverage for libFuzzer in every library, so the fuzzers see into the parsers they drive.
    target_compile_options(vantari_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
    file(GLOB_RECURSE VANTARI_FORMAT_SOURCES CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
        ${PROJECT_SOURCE_DIR}/devices/*.cpp ${PROJECT_SOURCE_DIR}/devices/*.h
        ${PROJECT_SOURCE_DIR}/ravelnet/*.cpp ${PROJECT_SOURCE_DIR}/ravelnet/*.h
        ${PROJECT_SOURCE_DIR}/devsim/*.cpp ${PROJECT_SOURCE_DIR}/devsim/*.h
        ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h)
    add_custom_target(format COMMAND ${CLANG_FORMAT_EXECUTABLE} -i ${VANTARI_FORMAT_SOURCES}
        COMMENT "Formatting sources with clang-format")
endif()
