# The small song pack the song-table tests load: a plug-in with the ".dll" name the game
# searches for, built against the shared song record header.
add_library(test_song_pack MODULE ${CMAKE_CURRENT_LIST_DIR}/songs/testdata/test_song_pack.cpp)
target_include_directories(test_song_pack PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(test_song_pack PROPERTIES PREFIX "" SUFFIX ".dll")
add_compile_definitions(PENDARO_TEST_SONG_PACK="$<TARGET_FILE:test_song_pack>")
cmake_language(DEFER CALL add_dependencies pendaro_tests test_song_pack)
