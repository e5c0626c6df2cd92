# check against go/types (tests/oracle/check): the toolchain's own checker
# test files, and every package of the Go root and /usr/share/gocode.
add_executable(check_corpus_test ${CMAKE_CURRENT_LIST_DIR}/check_corpus_test.cpp)
target_link_libraries(check_corpus_test PRIVATE base GTest::gtest GTest::gtest_main Threads::Threads)
add_dependencies(check_corpus_test korvana_stub)
target_compile_definitions(check_corpus_test PRIVATE KORVANA_BIN="$<TARGET_FILE:korvana_stub>"
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME check_corpus COMMAND check_corpus_test)
set_tests_properties(check_corpus PROPERTIES LABELS corpus TIMEOUT 3600)
