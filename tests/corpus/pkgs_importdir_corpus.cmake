# ImportDir on every directory with Go files under the Go root and
# /usr/share/gocode, testdata included, against go/build itself.
add_executable(pkgs_importdir_corpus_test ${CMAKE_CURRENT_LIST_DIR}/pkgs_importdir_corpus_test.cpp)
target_link_libraries(pkgs_importdir_corpus_test PRIVATE gobuild base GTest::gtest GTest::gtest_main)
target_include_directories(pkgs_importdir_corpus_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/cmd ${CMAKE_SOURCE_DIR}/tests/gobuild)
target_compile_definitions(pkgs_importdir_corpus_test PRIVATE
  KORVANA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KORVANA_GOROOT="${KORVANA_DEFAULT_GOROOT}")
add_test(NAME pkgs_importdir_corpus COMMAND pkgs_importdir_corpus_test)
set_tests_properties(pkgs_importdir_corpus PROPERTIES LABELS corpus TIMEOUT 1200)
