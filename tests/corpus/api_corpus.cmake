# api over the Go root (one and all contexts, against the Go root's api/go1.txt)
# and over generic code of the workspace under /usr/share/gocode.
add_executable(api_corpus_test ${CMAKE_CURRENT_LIST_DIR}/api_corpus_test.cpp)
target_link_libraries(api_corpus_test PRIVATE base GTest::gtest GTest::gtest_main)
target_include_directories(api_corpus_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/cmd)
add_dependencies(api_corpus_test korvana_stub)
target_compile_definitions(api_corpus_test PRIVATE KORVANA_BIN="$<TARGET_FILE:korvana_stub>")
add_test(NAME api_corpus COMMAND api_corpus_test)
set_tests_properties(api_corpus PROPERTIES LABELS corpus TIMEOUT 1200)
