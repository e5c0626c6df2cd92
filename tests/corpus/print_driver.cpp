// print_driver [-q] [-l] [-f list] files...: formats each file as gofmt does
// and writes the result to standard output (-q: nothing, only errors; -l:
// the names of files whose formatting differs; -f: file names one a line).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gosrc/format.h"

int main(int argc, char** argv) {
  bool quiet = false, list = false;
  std::vector<std::string> files;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    if (std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[i], "-l") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
      std::ifstream names(argv[++i]);
      std::string name;
      while (std::getline(names, name)) {
        if (!name.empty()) files.push_back(name);
      }
    } else {
      std::fprintf(stderr, "usage: print_driver [-q] [-l] [-f list] files...\n");
      return 2;
    }
  }
  for (; i < argc; i++) files.push_back(argv[i]);
  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", file.c_str());
      status = 1;
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string src = ss.str();
    auto res = gosrc::formatSource(src, file);
    if (!res.ok()) {
      std::fprintf(stderr, "%s\n", res.error().message().c_str());
      status = 1;
      continue;
    }
    if (list) {
      if (*res != src) std::printf("%s\n", file.c_str());
    } else if (!quiet) {
      std::fwrite(res->data(), 1, res->size(), stdout);
    }
  }
  return status;
}
