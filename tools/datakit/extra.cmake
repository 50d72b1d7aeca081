# The data kit: generates the demo game folder and the archives' offset tables at build time.
# It links the game's catalogue tables but never pendaro_core, whose offset tables it writes.
set(DATAKIT_DIR ${CMAKE_SOURCE_DIR}/tools/datakit)
set(DATAKIT_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(DATAKIT_OFFSETS ${CMAKE_BINARY_DIR}/generated/archive_offsets.cpp)
set(DATAKIT_PACK_OFFSETS ${CMAKE_BINARY_DIR}/generated/demo_pack_offsets.cpp)
set(DATAKIT_DANCER_OFFSETS ${CMAKE_BINARY_DIR}/generated/demo_dancer_offsets.cpp)

file(GLOB DATAKIT_SOURCES CONFIGURE_DEPENDS ${DATAKIT_DIR}/*.cpp)
list(FILTER DATAKIT_SOURCES EXCLUDE REGEX "(_test|/main)\\.cpp$")
file(GLOB DATAKIT_TEST_SOURCES CONFIGURE_DEPENDS ${DATAKIT_DIR}/*_test.cpp)

# Picture painters: every paint_<topic>.cpp defines RegisterPainters_<topic>, and one generated
# source calls them all, so adding a topic needs no edit of another file.
file(GLOB DATAKIT_PAINTER_SOURCES CONFIGURE_DEPENDS ${DATAKIT_DIR}/paint_*.cpp)
set(DATAKIT_PAINTER_DECLS "")
set(DATAKIT_PAINTER_CALLS "")
foreach(src ${DATAKIT_PAINTER_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "^paint_" "" topic ${stem})
  string(APPEND DATAKIT_PAINTER_DECLS "void RegisterPainters_${topic}(PainterRegistry& registry);\n")
  string(APPEND DATAKIT_PAINTER_CALLS "  RegisterPainters_${topic}(registry);\n")
endforeach()
set(DATAKIT_PAINTER_LIST ${CMAKE_BINARY_DIR}/generated/kit_painters.cpp)
file(CONFIGURE OUTPUT ${DATAKIT_PAINTER_LIST} CONTENT
"// Generated from tools/datakit/paint_*.cpp by tools/datakit/extra.cmake.
#include \"tools/datakit/image_painters.h\"

@DATAKIT_PAINTER_DECLS@
void RegisterAllPainters(PainterRegistry& registry) {
  (void)registry;
@DATAKIT_PAINTER_CALLS@}
" @ONLY)

add_library(pendaro_datakit_lib STATIC ${DATAKIT_SOURCES} ${DATAKIT_PAINTER_LIST})
target_include_directories(pendaro_datakit_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pendaro_datakit_lib PUBLIC pendaro_catalog Threads::Threads)
# The kit synthesizes minutes of music at every build; keep it fast in debug builds too.
target_compile_options(pendaro_datakit_lib PRIVATE -O2)
# Voice clips are spoken when espeak-ng is there at build time, tones otherwise.
find_program(DATAKIT_ESPEAK_NG espeak-ng)
if(DATAKIT_ESPEAK_NG)
  target_compile_definitions(pendaro_datakit_lib PRIVATE DATAKIT_ESPEAK="${DATAKIT_ESPEAK_NG}")
endif()
find_file(DATAKIT_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(DATAKIT_FONT)
  target_compile_definitions(pendaro_datakit_lib PRIVATE DATAKIT_FONT_PATH="${DATAKIT_FONT}")
endif()

# The codec the music is encoded with, compiled on its own so the kit stays apart from the core.
add_library(pendaro_datakit_codec STATIC
  ${CMAKE_SOURCE_DIR}/platform/acm/ima_adpcm.cpp
  ${CMAKE_SOURCE_DIR}/platform/acm/ima_adpcm_encoder.cpp)
target_include_directories(pendaro_datakit_codec PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(pendaro_datakit_codec PRIVATE -O2)

add_executable(pendaro_datakit ${DATAKIT_DIR}/main.cpp)
target_link_libraries(pendaro_datakit PRIVATE pendaro_datakit_lib pendaro_datakit_codec)

add_custom_command(
  OUTPUT ${DATAKIT_OFFSETS} ${DATAKIT_PACK_OFFSETS} ${DATAKIT_DEMO_DIR}/data.bin
         ${DATAKIT_DEMO_DIR}/music/original_data.bin ${DATAKIT_DEMO_DIR}/demo05.bin
         ${DATAKIT_DEMO_DIR}/music/demo05_data.bin ${DATAKIT_DANCER_OFFSETS}
         ${DATAKIT_DEMO_DIR}/character_dll/demodancer.bin
  COMMAND pendaro_datakit ${DATAKIT_DEMO_DIR} ${DATAKIT_OFFSETS}
  DEPENDS pendaro_datakit
  COMMENT "Generating the demo game folder"
  VERBATIM)
# pendaro_demo_data owns the generated files: every other target that compiles one of them
# depends on it, so the kit runs once; a second target running the command on its own (the
# Makefile generators give each target that lists an output its own copy of the rule) would write
# the same files at the same time.
add_custom_target(pendaro_demo_data DEPENDS ${DATAKIT_OFFSETS} ${DATAKIT_PACK_OFFSETS}
  ${DATAKIT_DANCER_OFFSETS})

# The demo song pack: a plug-in with the ".dll" name the game looks for, built against the
# shared song record header with the offset tables the kit wrote for its data file.
add_library(pendaro_demo_pack MODULE ${DATAKIT_DIR}/demo_pack/demo_pack.cpp ${DATAKIT_PACK_OFFSETS})
target_include_directories(pendaro_demo_pack PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(pendaro_demo_pack PROPERTIES
  PREFIX "" OUTPUT_NAME demo05 SUFFIX ".dll"
  LIBRARY_OUTPUT_DIRECTORY ${DATAKIT_DEMO_DIR}
  CXX_VISIBILITY_PRESET hidden)
add_dependencies(pendaro_demo_pack pendaro_demo_data)
add_dependencies(pendaro_core pendaro_demo_pack)

# The demo dancer plug-in: a ".dll" in "character_dll", built against the shared character
# record and figure builder with the offset table the kit wrote for its data file.
add_library(pendaro_demo_dancer MODULE ${DATAKIT_DIR}/demo_dancer/demo_dancer.cpp
  ${CMAKE_SOURCE_DIR}/gameplay/stage/dancer_figure.cpp ${DATAKIT_DANCER_OFFSETS})
target_include_directories(pendaro_demo_dancer PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(pendaro_demo_dancer PROPERTIES
  PREFIX "" OUTPUT_NAME demodancer SUFFIX ".dll"
  LIBRARY_OUTPUT_DIRECTORY ${DATAKIT_DEMO_DIR}/character_dll
  CXX_VISIBILITY_PRESET hidden)
add_dependencies(pendaro_demo_dancer pendaro_demo_data)
add_dependencies(pendaro_core pendaro_demo_dancer)

# The whole demo folder: the data, the song pack and the dancer. CI builds this alone in parallel
# with the Makefile generator to check that the kit runs once.
add_custom_target(pendaro_demo_folder)
add_dependencies(pendaro_demo_folder pendaro_demo_data pendaro_demo_pack pendaro_demo_dancer)

target_sources(pendaro_core PRIVATE ${DATAKIT_OFFSETS})
target_compile_definitions(pendaro_core PRIVATE PENDARO_GENERATED_OFFSETS)
add_dependencies(pendaro_core pendaro_demo_data)

if(DATAKIT_TEST_SOURCES)
  set(DATAKIT_TEST_SUPPORT ${CMAKE_SOURCE_DIR}/tests/support/headless_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/temp_dir.cpp)
  add_executable(pendaro_datakit_tests ${DATAKIT_TEST_SOURCES} ${DATAKIT_TEST_SUPPORT}
    ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(pendaro_datakit_tests PRIVATE pendaro_datakit_lib pendaro_core GTest::gtest)
  target_compile_definitions(pendaro_datakit_tests PRIVATE DATAKIT_DEMO_DIR="${DATAKIT_DEMO_DIR}"
    DATAKIT_EXE="$<TARGET_FILE:pendaro_datakit>")
  add_dependencies(pendaro_datakit_tests pendaro_demo_data pendaro_demo_pack)
  gtest_discover_tests(pendaro_datakit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
