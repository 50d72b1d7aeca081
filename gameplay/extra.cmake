# Two small dancer plug-ins the loader's tests use: one claiming built-in slot 3, one claiming
# slot 30 with the twelve-set family.
foreach(slot 03 30)
  add_library(test_dancer_${slot} MODULE ${CMAKE_CURRENT_LIST_DIR}/stage/testdata/test_dancer.cpp)
  target_include_directories(test_dancer_${slot} PRIVATE ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "^0" "" number ${slot})
  if(number STREQUAL "30")
    set(twelve 1)
  else()
    set(twelve 0)
  endif()
  target_compile_definitions(test_dancer_${slot} PRIVATE TEST_DANCER_SLOT=${number}
    TEST_DANCER_TWELVE=${twelve})
  set_target_properties(test_dancer_${slot} PROPERTIES PREFIX "" SUFFIX ".dll"
    CXX_VISIBILITY_PRESET hidden)
  add_compile_definitions(PENDARO_TEST_DANCER_${slot}="$<TARGET_FILE:test_dancer_${slot}>")
endforeach()
cmake_language(DEFER CALL add_dependencies pendaro_tests test_dancer_03 test_dancer_30)
