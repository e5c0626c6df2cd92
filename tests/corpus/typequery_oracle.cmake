# type -def/-use/-info on a sample of identifiers of standard and GOPATH
# packages against the standard library's checker.
add_executable(typequery_oracle_test ${CMAKE_CURRENT_LIST_DIR}/typequery_oracle_test.cpp)
target_link_libraries(typequery_oracle_test PRIVATE base GTest::gtest GTest::gtest_main Threads::Threads)
add_dependencies(typequery_oracle_test korvana_stub)
target_compile_definitions(typequery_oracle_test PRIVATE KORVANA_BIN="$<TARGET_FILE:korvana_stub>"
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME typequery_oracle COMMAND typequery_oracle_test)
set_tests_properties(typequery_oracle PROPERTIES LABELS corpus TIMEOUT 1800)
