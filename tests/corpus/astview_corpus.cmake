# astview over every package directory of the Go root.
add_executable(astview_corpus_test ${CMAKE_CURRENT_LIST_DIR}/astview_corpus_test.cpp)
target_link_libraries(astview_corpus_test PRIVATE gosrc base GTest::gtest GTest::gtest_main)
add_dependencies(astview_corpus_test korvana_stub)
target_compile_definitions(astview_corpus_test PRIVATE
  KORVANA_BIN="$<TARGET_FILE:korvana_stub>"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME astview_corpus COMMAND astview_corpus_test)
set_tests_properties(astview_corpus PROPERTIES LABELS corpus TIMEOUT 1800)

# The documentation model against go/doc over the Go root's packages.
add_executable(astview_docmodel_test ${CMAKE_CURRENT_LIST_DIR}/astview_docmodel_test.cpp)
target_link_libraries(astview_docmodel_test PRIVATE godoc gosrc base GTest::gtest GTest::gtest_main)
target_compile_definitions(astview_docmodel_test PRIVATE
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME astview_docmodel COMMAND astview_docmodel_test)
set_tests_properties(astview_docmodel PROPERTIES LABELS corpus TIMEOUT 1800)
