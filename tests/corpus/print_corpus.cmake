# The printer against gofmt over the Go root and /usr/share/gocode.
add_executable(print_corpus_test ${CMAKE_CURRENT_LIST_DIR}/print_corpus_test.cpp)
target_link_libraries(print_corpus_test PRIVATE gosrc base GTest::gtest GTest::gtest_main)
target_compile_definitions(print_corpus_test PRIVATE
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}"
  PRINT_CORPUS_CACHE="${CMAKE_BINARY_DIR}/print_corpus_cache"
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME print_corpus COMMAND print_corpus_test)
set_tests_properties(print_corpus PROPERTIES LABELS corpus TIMEOUT 3600)

# Parses and prints files as gofmt would (for bench/print.sh).
add_executable(print_driver ${CMAKE_CURRENT_LIST_DIR}/print_driver.cpp)
target_link_libraries(print_driver PRIVATE gosrc base)
