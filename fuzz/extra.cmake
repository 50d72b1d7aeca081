# libFuzzer targets, one per parser of outside data, built only in the fuzz build (clang,
# PENDARO_FUZZ=ON; scripts/fuzz.sh builds and runs them). Rules for every target:
# - fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput and opens with a comment saying what
#   the parser must hold for any input; it checks that with __builtin_trap(), beyond "no crash".
# - Hand the parser an exact-size copy of the input (a std::vector of the bytes), so any read
#   past the end is past the allocation and AddressSanitizer stops it.
# - Each input starts from the reset functions of every global record the target touches;
#   nothing carries over from one input to the next, and nothing depends on the time of day.
# - Keep an input cheap: refuse sizes past what the game reads (return 0) and run no unbounded
#   loop, so a run covers millions of inputs. Write no files outside a temporary folder.
# - The build stops at the first undefined behaviour, leak or overrun (-fno-sanitize-recover,
#   _GLIBCXX_ASSERTIONS); a report is a failure to fix in the game's code (or the target's),
#   never one to silence. Add the input that showed it to the corpus.
# - fuzz/corpus/<name>/ holds a few small valid inputs made here (by the data kit, a test or by
#   hand), never files from elsewhere, and what `scripts/fuzz.sh --campaign` merges into it.
#   A new target gets its seeds and a campaign of a few minutes before it lands.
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
  # Shows that this build stops at undefined behaviour (scripts/fuzz.sh runs it first).
  add_executable(ub_probe ${CMAKE_SOURCE_DIR}/fuzz/probe/ub_probe.cpp)
  target_link_options(ub_probe PRIVATE -fsanitize=fuzzer)
  add_dependencies(pendaro_fuzzers ub_probe)
endif()
