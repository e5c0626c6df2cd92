// print_driver [-q] [-l] files...: formats each file as gofmt does and
// writes the result to standard output (-q: nothing, only errors; -l: the
// names of files whose formatting differs).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "gosrc/format.h"

int main(int argc, char** argv) {
  bool quiet = false, list = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    if (std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[i], "-l") == 0) {
      list = true;
    } else {
      std::fprintf(stderr, "usage: print_driver [-q] [-l] files...\n");
      return 2;
    }
  }
  int status = 0;
  for (; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      status = 1;
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string src = ss.str();
    auto res = gosrc::formatSource(src, argv[i]);
    if (!res.ok()) {
      std::fprintf(stderr, "%s\n", res.error().message().c_str());
      status = 1;
      continue;
    }
    if (list) {
      if (*res != src) std::printf("%s\n", argv[i]);
    } else if (!quiet) {
      std::fwrite(res->data(), 1, res->size(), stdout);
    }
  }
  return status;
}
