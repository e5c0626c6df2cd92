# Syntax errors on broken inputs (real files cut, tokens deleted or
# duplicated, and hand-written cases) against gofmt -e.
add_executable(parse_errors_test ${CMAKE_CURRENT_LIST_DIR}/parse_errors_test.cpp)
target_link_libraries(parse_errors_test PRIVATE gosrc base GTest::gtest GTest::gtest_main)
target_compile_definitions(parse_errors_test PRIVATE
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME parse_errors COMMAND parse_errors_test)
set_tests_properties(parse_errors PROPERTIES LABELS corpus TIMEOUT 900)
