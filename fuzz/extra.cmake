# libFuzzer targets, one per parser of outside data: fuzz/<name>_fuzz.cpp defines
# LLVMFuzzerTestOneInput; its seed corpus is fuzz/corpus/<name>/. Built only in the fuzz
# build (clang, PENDARO_FUZZ=ON; see scripts/fuzz.sh).
if(PENDARO_FUZZ)
  file(GLOB PENDARO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  add_custom_target(pendaro_fuzzers)
  foreach(src ${PENDARO_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE pendaro_core)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(pendaro_fuzzers ${name})
  endforeach()
endif()
