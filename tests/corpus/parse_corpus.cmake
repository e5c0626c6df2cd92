# The parser over every Go file of the Go root and /usr/share/gocode: no
# syntax errors, and the same trees, objects and comments as go/ast.
add_executable(parse_corpus_test ${CMAKE_CURRENT_LIST_DIR}/parse_corpus_test.cpp)
target_link_libraries(parse_corpus_test PRIVATE gosrc base GTest::gtest GTest::gtest_main)
target_compile_definitions(parse_corpus_test PRIVATE
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME parse_corpus COMMAND parse_corpus_test)
set_tests_properties(parse_corpus PROPERTIES LABELS corpus TIMEOUT 1800)
