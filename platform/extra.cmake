# The rasterizer's comparison with its reference path, and the platform layer's tests, also build
# on their own, so CI can check the plain span loops and, under the thread sanitizer, the frames
# drawn on several threads, without building the whole tree again.
if(PENDARO_PLAIN_RASTER)
  file(GLOB raster_span_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/d3d8/raster_spans_*.cpp)
  add_executable(pendaro_raster_tests platform/d3d8/rasterizer.cpp ${raster_span_sources}
                                      platform/d3d8/rasterizer_test.cpp)
  target_include_directories(pendaro_raster_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(pendaro_raster_tests PRIVATE GTest::gtest_main)
endif()
if(PENDARO_TSAN)
  file(GLOB_RECURSE platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
  # entry.cpp starts the game itself, which this binary leaves out.
  list(FILTER platform_sources EXCLUDE REGEX "_test\\.cpp$|/host/entry\\.cpp$")
  file(GLOB_RECURSE platform_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*_test.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(pendaro_platform_tests ${platform_sources} ${platform_tests} ${support_sources}
                                        tests/test_main.cpp)
  target_include_directories(pendaro_platform_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(pendaro_platform_tests PRIVATE PkgConfig::SDL2 PNG::PNG Threads::Threads
                                                       ${CMAKE_DL_LIBS} GTest::gtest)
  target_compile_definitions(pendaro_platform_tests PRIVATE
    PENDARO_EXE="$<TARGET_FILE:pendaro>" PENDARO_BINARY_DIR="${CMAKE_BINARY_DIR}"
    PENDARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
