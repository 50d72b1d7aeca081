# Benchmarks: every bench/*_bench.cpp goes into one Google Benchmark executable, whose main
# (floor_bench.cpp) prints the frame benchmarks against the memory floor.
if(PENDARO_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB PENDARO_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
  if(PENDARO_BENCH_SOURCES)
    add_executable(pendaro_bench ${PENDARO_BENCH_SOURCES})
    target_link_libraries(pendaro_bench PRIVATE pendaro_core benchmark::benchmark)
  endif()
endif()
