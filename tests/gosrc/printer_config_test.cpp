// The printer's configurations on small sources: without comments, aligned
// with blanks at tab widths 2 and 4, and raw with extra indentation. The expected files were made
// with go/printer (tests/oracle/printer) and checked by eye.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gosrc/parser.h"
#include "gosrc/printer.h"

namespace gosrc {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct ConfigCase {
  const char* suffix;
  unsigned mode;
  int tabwidth;
  bool comments;
  int indent;
};

TEST(PrinterConfig, MatchesExpectedFiles) {
  const ConfigCase configs[] = {
      {"nocomments", PrinterConfig::UseSpaces | PrinterConfig::TabIndent, 8, false, 0},
      {"spaces2", PrinterConfig::UseSpaces, 2, true, 0},
      {"spaces4", PrinterConfig::UseSpaces, 4, true, 0},
      {"raw1", PrinterConfig::RawFormat, 8, true, 1},
  };
  for (const char* name : {"decls", "stmts", "comments"}) {
    std::string dir = std::string(KORVANA_TESTDATA) + "/printer/";
    std::string src = readFile(dir + name + ".go");
    ASSERT_FALSE(src.empty()) << name;
    for (const ConfigCase& c : configs) {
      std::string want = readFile(dir + name + "." + c.suffix + ".golden");
      PrinterConfig cfg;
      cfg.mode = c.mode;
      cfg.tabwidth = c.tabwidth;
      cfg.comments = c.comments;
      cfg.indent = c.indent;
      // Comments switched off in the printer and comments never parsed
      // must print alike.
      for (unsigned pmode : {unsigned(ParseComments), 0u}) {
        if (c.comments && pmode == 0) continue;
        FileSet fset;
        ParseResult r = parseFile(fset, std::string(name) + ".go", src, pmode);
        ASSERT_TRUE(r.ok()) << r.err().message();
        auto got = printNode(fset, r.file, cfg);
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_EQ(*got, want) << name << " " << c.suffix << " parse mode " << pmode;
      }
    }
  }
}

// Tab padding instead of blanks: alignment in tab stops.
TEST(PrinterConfig, TabPadding) {
  FileSet fset;
  ParseResult r = parseFile(fset, "t.go",
                            "package p\n\nvar (\n\ta = 1 // x\n\tbbbbbbbbbb = 2 // y\n)\n",
                            ParseComments);
  ASSERT_TRUE(r.ok());
  PrinterConfig cfg;
  cfg.mode = PrinterConfig::TabIndent;
  auto got = printNode(fset, r.file, cfg);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "package p\n\nvar (\n\ta\t\t= 1\t// x\n\tbbbbbbbbbb\t= 2\t// y\n)\n");
}

}  // namespace
}  // namespace gosrc
