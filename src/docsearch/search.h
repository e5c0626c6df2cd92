// The doc command's search: the declarations of the packages in a
// directory whose names match, printed with their documentation, source
// line and URL as the flags ask.
#pragma once

#include <string>

#include "docsearch/doc_file.h"

namespace docsearch {

// Searches and prints the packages of dir, leaving out main and external
// test packages. flags must outlive the run: the pattern made from name
// for -r is compiled once, at the first file, and a bad one ends the run
// with status 2.
void lookInDirectory(const std::string& dir, const std::string& name, const DocFlags& flags);

}  // namespace docsearch
