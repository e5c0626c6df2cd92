// #cgo directives: quoting, conditions, ${SRCDIR}, relative paths, errors.
#include <gtest/gtest.h>

#include "gobuild/cgo.h"

namespace {

TEST(Cgo, SplitQuoted) {
  struct Case {
    const char* in;
    std::vector<std::string> want;
    const char* err;
  };
  // An empty err marks a row that must succeed. Quotes do not end a word, so x"y z"w is the single
  // word xy zw, and an empty pair of quotes still yields an empty word.
  const Case cases[] = {
      {"a b  c", {"a", "b", "c"}, ""},
      {"  -I x\t-DY ", {"-I", "x", "-DY"}, ""},
      {"\"a b\" 'c d' e\\ f", {"a b", "c d", "e f"}, ""},
      {"x\"y z\"w", {"xy zw"}, ""},
      {"'' \"\"", {"", ""}, ""},
      {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}, ""},
      {"a\\", {"a"}, "unfinished escaping"},
      {"\"open", {"open"}, "unclosed quote"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    auto r = gobuild::splitQuoted(c.in);
    if (*c.err) {
      EXPECT_FALSE(r.ok()) << c.in;
      if (!r.ok()) {
        EXPECT_EQ(r.error().message(), c.err) << c.in;
      }
    } else {
      // The words are read from the result next, which needs a successful one.
      ASSERT_TRUE(r.ok()) << c.in;
      EXPECT_EQ(*r, c.want) << c.in;
    }
  }
}

TEST(Cgo, DirectivesForTheContext) {
  gobuild::Context ctx;
  ctx.GOOS = "linux";
  ctx.GOARCH = "amd64";
  gobuild::Package p;
  // Relative paths and ${SRCDIR} are resolved against this directory.
  p.Dir = "/src/pkg";
  // One call takes a whole comment text. Lines that are not directives are skipped, including
  // #cgoLDFLAGS, which lacks the blank after #cgo; leading blanks and a tab as separator are
  // accepted.
  base::Error err = gobuild::saveCgo(ctx, "/src/pkg/a.go", p,
                                     "#cgo CFLAGS: -I inc -Iinc2 -I/abs -DX=1\n"
                                     "#include <stdio.h>\n"
                                     "  #cgo\tlinux,amd64 darwin LDFLAGS: -L lib -lm\n"
                                     "#cgo windows CFLAGS: -DWIN\n"
                                     "#cgo CPPFLAGS: -I${SRCDIR}/gen\n"
                                     "#cgo (linux && !386) || darwin CXXFLAGS: -DNEVER\n"
                                     "#cgo !windows,amd64 CXXFLAGS: \"-DQ=a b\"\n"
                                     "#cgo pkg-config: zlib libpng\n"
                                     "#cgoLDFLAGS: not a directive\n");
  EXPECT_FALSE(err) << err.message();
  // A relative path is completed both as a word of its own after -I and when attached to it; an
  // absolute one stays. The windows line adds nothing under linux.
  EXPECT_EQ(p.CgoCFLAGS, (std::vector<std::string>{"-I", "/src/pkg/inc", "-I/src/pkg/inc2", "-I/abs", "-DX=1"}));
  // A comma means and, a blank means or: linux,amd64 holds, so the failing darwin beside it does
  // not matter.
  EXPECT_EQ(p.CgoLDFLAGS, (std::vector<std::string>{"-L", "/src/pkg/lib", "-lm"}));
  EXPECT_EQ(p.CgoCPPFLAGS, (std::vector<std::string>{"-I/src/pkg/gen"}));
  // Conditions are split at blanks, so one written with blanks never holds.
  EXPECT_EQ(p.CgoCXXFLAGS, (std::vector<std::string>{"-DQ=a b"}));
  EXPECT_EQ(p.CgoPkgConfig, (std::vector<std::string>{"zlib", "libpng"}));
}

TEST(Cgo, Errors) {
  gobuild::Context ctx;
  ctx.GOOS = "linux";
  ctx.GOARCH = "amd64";
  struct Case {
    const char* text;
    const char* want;
  };
  // A bad line or verb is reported with the whole line, a bad argument with that argument alone.
  // The last row shows that ${SRCDIR} is expanded before the check, since the message already has
  // /d in its place.
  const Case cases[] = {
      {"#cgo nocolon", "a.go: invalid #cgo line: #cgo nocolon"},
      {"#cgo : -x", "a.go: invalid #cgo line: #cgo : -x"},
      {"#cgo BADVERB: x", "a.go: invalid #cgo verb: #cgo BADVERB: x"},
      {"#cgo CFLAGS: \"-DA", "a.go: invalid #cgo line: #cgo CFLAGS: \"-DA"},
      {"#cgo CFLAGS: -D`x`", "a.go: malformed #cgo argument: -D`x`"},
      {"#cgo LDFLAGS: ${SRCDIR}/$(x)", "a.go: malformed #cgo argument: /d/$(x)"},
  };
  for (const Case& c : cases) {
    // A fresh package for each row keeps flags from one row out of the next.
    gobuild::Package p;
    p.Dir = "/d";
    EXPECT_EQ(gobuild::saveCgo(ctx, "a.go", p, c.text).message(), c.want) << c.text;
  }
  // A line whose condition fails is not checked further.
  gobuild::Package p;
  // The error object tests false when nothing went wrong.
  EXPECT_FALSE(gobuild::saveCgo(ctx, "a.go", p, "#cgo windows BADVERB: x"));
}

}  // namespace
