# The data kit: generates the demo game folder and the archives' offset tables at build time.
# It links the game's catalogue tables but never pendaro_core, whose offset tables it writes.
set(DATAKIT_DIR ${CMAKE_SOURCE_DIR}/tools/datakit)
set(DATAKIT_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(DATAKIT_OFFSETS ${CMAKE_BINARY_DIR}/generated/archive_offsets.cpp)

file(GLOB DATAKIT_SOURCES CONFIGURE_DEPENDS ${DATAKIT_DIR}/*.cpp)
list(FILTER DATAKIT_SOURCES EXCLUDE REGEX "(_test|/main)\\.cpp$")
file(GLOB DATAKIT_TEST_SOURCES CONFIGURE_DEPENDS ${DATAKIT_DIR}/*_test.cpp)

add_library(pendaro_datakit_lib STATIC ${DATAKIT_SOURCES})
target_include_directories(pendaro_datakit_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pendaro_datakit_lib PUBLIC pendaro_catalog Threads::Threads)
# The kit synthesizes minutes of music at every build; keep it fast in debug builds too.
target_compile_options(pendaro_datakit_lib PRIVATE -O2)

# The codec the music is encoded with, compiled on its own so the kit stays apart from the core.
add_library(pendaro_datakit_codec STATIC
  ${CMAKE_SOURCE_DIR}/platform/acm/ima_adpcm.cpp
  ${CMAKE_SOURCE_DIR}/platform/acm/ima_adpcm_encoder.cpp)
target_include_directories(pendaro_datakit_codec PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(pendaro_datakit_codec PRIVATE -O2)

add_executable(pendaro_datakit ${DATAKIT_DIR}/main.cpp)
target_link_libraries(pendaro_datakit PRIVATE pendaro_datakit_lib pendaro_datakit_codec)

add_custom_command(
  OUTPUT ${DATAKIT_OFFSETS} ${DATAKIT_DEMO_DIR}/data.bin ${DATAKIT_DEMO_DIR}/music/original_data.bin
  COMMAND pendaro_datakit ${DATAKIT_DEMO_DIR} ${DATAKIT_OFFSETS}
  DEPENDS pendaro_datakit
  COMMENT "Generating the demo game folder"
  VERBATIM)
add_custom_target(pendaro_demo_data DEPENDS ${DATAKIT_OFFSETS})

target_sources(pendaro_core PRIVATE ${DATAKIT_OFFSETS})
target_compile_definitions(pendaro_core PRIVATE PENDARO_GENERATED_OFFSETS)
add_dependencies(pendaro_core pendaro_demo_data)

if(DATAKIT_TEST_SOURCES)
  add_executable(pendaro_datakit_tests ${DATAKIT_TEST_SOURCES})
  target_link_libraries(pendaro_datakit_tests PRIVATE pendaro_datakit_lib pendaro_core GTest::gtest_main)
  target_compile_definitions(pendaro_datakit_tests PRIVATE DATAKIT_DEMO_DIR="${DATAKIT_DEMO_DIR}")
  add_dependencies(pendaro_datakit_tests pendaro_demo_data)
  gtest_discover_tests(pendaro_datakit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
