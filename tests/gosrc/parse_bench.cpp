// Parses files and reports their syntax errors: the benchmark driver and a
// tool for comparing error output with gofmt -e.
//
//   parse_bench [-e] [-comments] [-q] [-list listfile] [files...]
//
// -e reports all errors (gofmt -e), -q prints nothing, -list reads file
// names one per line. Errors print as gofmt prints them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gosrc/parser.h"

int main(int argc, char** argv) {
  unsigned mode = 0;
  bool quiet = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "-e") {
      mode |= gosrc::AllErrors;
    } else if (a == "-comments") {
      mode |= gosrc::ParseComments;
    } else if (a == "-q") {
      quiet = true;
    } else if (a == "-list" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) files.push_back(line);
    } else {
      files.push_back(a);
    }
  }
  int failed = 0;
  for (const std::string& f : files) {
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, f, mode);
    if (r.readError) {
      failed++;
      if (!quiet) std::printf("%s\n", r.readError.message().c_str());
      continue;
    }
    if (!r.errors.empty()) failed++;
    if (!quiet) {
      size_t n = 0;
      for (const auto& e : r.errors) {
        // gofmt without -e prints at most ten errors.
        if (!(mode & gosrc::AllErrors) && ++n > 10) break;
        std::printf("%s\n", e.String().c_str());
      }
    }
  }
  return failed ? 1 : 0;
}
