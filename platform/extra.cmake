# With the plain rasterizer forced, its comparison with the reference path also builds on its
# own, so CI can check the plain span loops without building the whole tree again.
if(PENDARO_PLAIN_RASTER)
  file(GLOB raster_span_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/d3d8/raster_spans_*.cpp)
  add_executable(pendaro_raster_tests platform/d3d8/rasterizer.cpp ${raster_span_sources}
                                      platform/d3d8/rasterizer_test.cpp)
  target_include_directories(pendaro_raster_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(pendaro_raster_tests PRIVATE GTest::gtest_main)
endif()
