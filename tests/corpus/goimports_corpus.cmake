# goimports leaves every gofmt-clean file of the Go root in use and /usr/share/gocode
# unchanged, but for the changes its grouping of imports and its removal of
# empty import declarations make.
add_executable(goimports_corpus_test ${CMAKE_CURRENT_LIST_DIR}/goimports_corpus_test.cpp)
target_link_libraries(goimports_corpus_test PRIVATE base GTest::gtest GTest::gtest_main)
add_dependencies(goimports_corpus_test korvana_stub)
target_compile_definitions(goimports_corpus_test PRIVATE KORVANA_BIN="$<TARGET_FILE:korvana_stub>"
  KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME goimports_corpus COMMAND goimports_corpus_test)
set_tests_properties(goimports_corpus PROPERTIES LABELS corpus TIMEOUT 1200)
