# The type checker over the standard library and /usr/share/gocode, and its
# records against go/types.
add_executable(types_driver ${CMAKE_CURRENT_LIST_DIR}/types_driver.cpp)
target_link_libraries(types_driver PRIVATE gotypes)

add_executable(types_corpus_test ${CMAKE_CURRENT_LIST_DIR}/types_corpus_test.cpp)
target_link_libraries(types_corpus_test PRIVATE gotypes GTest::gtest GTest::gtest_main)
target_compile_definitions(types_corpus_test PRIVATE
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORVANA_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_test(NAME types_corpus COMMAND types_corpus_test)
set_tests_properties(types_corpus PROPERTIES LABELS corpus TIMEOUT 1800)
