# astview over every package directory of the Go root.
add_executable(astview_corpus_test ${CMAKE_CURRENT_LIST_DIR}/astview_corpus_test.cpp)
target_link_libraries(astview_corpus_test PRIVATE base GTest::gtest GTest::gtest_main)
add_dependencies(astview_corpus_test korvana_stub)
target_compile_definitions(astview_corpus_test PRIVATE
  KORVANA_BIN="$<TARGET_FILE:korvana_stub>"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME astview_corpus COMMAND astview_corpus_test)
set_tests_properties(astview_corpus PROPERTIES LABELS corpus TIMEOUT 1800)
