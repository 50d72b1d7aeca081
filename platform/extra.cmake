# With the plain rasterizer forced, its comparison with the reference path also builds on its
# own, so CI can check the plain span loops without building the whole tree a third time.
if(PENDARO_PLAIN_RASTER)
  add_executable(pendaro_raster_tests platform/d3d8/rasterizer.cpp
                                      platform/d3d8/rasterizer_test.cpp)
  target_include_directories(pendaro_raster_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(pendaro_raster_tests PRIVATE GTest::gtest_main)
endif()
