# pkgs -list -json over the Go root and /usr/share/gocode against go list, and
# the records of the module corpus against go list in its main module.
add_executable(pkgs_corpus_test ${CMAKE_CURRENT_LIST_DIR}/pkgs_corpus_test.cpp)
target_link_libraries(pkgs_corpus_test PRIVATE gobuild base GTest::gtest GTest::gtest_main)
target_include_directories(pkgs_corpus_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/cmd ${CMAKE_SOURCE_DIR}/tests/gobuild)
add_dependencies(pkgs_corpus_test korvana_stub)
target_compile_definitions(pkgs_corpus_test PRIVATE KORVANA_BIN="$<TARGET_FILE:korvana_stub>")
add_test(NAME pkgs_corpus COMMAND pkgs_corpus_test)
set_tests_properties(pkgs_corpus PROPERTIES LABELS corpus TIMEOUT 1200)
