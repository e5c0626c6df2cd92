// The doc command over a fixture Go root and workspace, and over the
// installed Go root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/strings.h"
#include "gosrc/parser.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

// Runs the doc command against a small fixture Go root and workspace, and against an installed Go
// root, and checks what it prints. One helper adds the command name and the environment, and the
// two environment functions choose the tree that is searched. Fixture cases compare standard
// output, standard error and exit status exactly, building long expected texts from the shared
// constants below. Checks on the installed root take their expectations partly from its sources:
// line numbers are looked up there, and declarations are cut from the parsed files and searched
// for in the output.
const std::string kFixture = std::string(KORVANA_TESTDATA) + "/doc";
// Also the tree that lineOf and the parser read, so expected lines and texts come from the same
// sources the command searches.
const std::string kGoRoot = "/usr/lib/go-1.19";

// The empty site settings go in front of the caller's entries. A case that sets one of them then
// has it listed twice and relies on the later entry winning.
cmdtest::Run doc(std::vector<std::string> args, std::vector<std::string> env) {
  args.insert(args.begin(), "doc");
  cmdtest::Options opt;
  // Unset site settings unless a case gives them.
  env.insert(env.begin(), {"KORVANA_GODOC_URL=", "KORVANA_PKGDOC_URL="});
  opt.env = std::move(env);
  return runTool(args, opt);
}

// Cases append to this list, so a case may replace GOROOT or GOPATH by naming it again.
std::vector<std::string> fixtureEnv() {
  return {"GOROOT=" + kFixture + "/goroot", "GOPATH=" + kFixture + "/ws"};
}

// The empty GOPATH keeps workspace packages out of the results.
std::vector<std::string> goRootEnv() { return {"GOROOT=" + kGoRoot, "GOPATH="}; }

// Expected output holds this path with fixed line numbers such as 18, 27 and 51, so adding or
// removing lines in the fixture means adjusting the cases.
const std::string kShapes = kFixture + "/goroot/src/shapes/shapes.go";

// A matching constant brings its whole group, so Blue is printed although the search does not
// match it. As in the other blocks, the empty line at the end is part of the output.
const std::string kRedGroup =
    "// Two reds in one group: a search for \"red\" prints the group twice.\n"
    "const (\n"
    "\t// RedLight is bright.\n"
    "\tRedLight Color = iota // light\n"
    "\tRedDark               // dark\n"
    "\tBlue                  // not red\n"
    ")\n\n";

// The unexported field and its comment stay in the printed struct; only top-level names are
// filtered by export.
const std::string kCircle =
    "// Circle is round.\n"
    "type Circle struct {\n"
    "\tR float64 // radius\n"
    "\t// hidden state\n"
    "\tseen bool\n"
    "}\n\n";

const std::string kSquare =
    "// Square has only pointer methods.\n"
    "type Square struct{ Side float64 }\n\n";

const std::string kTool =
    "// Tool embeds a type of another package: its value method set holds the\n"
    "// promoted Stroke, so its own pointer methods are not shown.\n"
    "type Tool struct{ paint.Brush }\n\n";

const std::string kArea = "// Area of the circle.\nfunc (c Circle) Area() float64\n\n";
// Grow has a pointer receiver, so it appears after its type only because Square has no value
// methods. Circle has Area, and its pointer method Scale is therefore left out.
const std::string kGrow = "// Grow makes it bigger.\nfunc (s *Square) Grow()\n\n";
// Color is no struct, yet -s with an empty name still prints this method.
const std::string kString = "// String names the color.\nfunc (c Color) String() string\n\n";

// The expected text is the complete standard output, and what labels the case in a failure
// message.
struct Case {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> env;  // over the fixture's
  std::string out;
};

TEST(Doc, FixtureCases) {
  // Shows the search order: the Go root before the workspace, directories in lexical order, then
  // declarations file by file. Commands are under /cmd/, other Go root packages under /pkg/, and
  // workspace packages on the second site. NewCircle is listed because a plain name matches as a
  // substring, ignoring case.
  const std::string circleURLs =
      "https://go.dev/cmd/tool/lib/#CircleTool\n"
      "https://go.dev/pkg/lone/#CircleLone\n"
      "https://go.dev/pkg/shapes/#CircleForTest\n"
      "https://go.dev/pkg/shapes/#Circle\n"
      "https://go.dev/pkg/shapes/#NewCircle\n"
      "https://pkg.go.dev/example.com/geo/#CircleArea\n";
  // Some results follow from the matching rules. With -r the pattern must cover the whole name, so
  // circle.* drops NewCircle, and shapes.Circle finds nothing because its dot belongs to the
  // pattern. The name a under -c and -v finds RedDark and MaxSides, but not RedLight or Blue,
  // which have no such letter. Point comes from a type group, so it prints alone and without the
  // type keyword.
  const std::vector<Case> cases = {
      {"a name without a package searches every root; main, external test, hidden and broken files are not",
       {"-url", "circle"}, {}, circleURLs},
      {"-r with a plain name is the plain search", {"-r", "-url", "circle"}, {}, circleURLs},
      {"-r matches the whole name, ignoring case",
       {"-r", "-url", "circle.*"},
       {},
       "https://go.dev/cmd/tool/lib/#CircleTool\n"
       "https://go.dev/pkg/lone/#CircleLone\n"
       "https://go.dev/pkg/shapes/#CircleForTest\n"
       "https://go.dev/pkg/shapes/#Circle\n"
       "https://pkg.go.dev/example.com/geo/#CircleArea\n"},
      {"-r does not split at the dot", {"-r", "-url", "shapes.Circle"}, {}, ""},
      {"without -r the dot splits",
       {"-url", "shapes.Circle"},
       {},
       "https://go.dev/pkg/shapes/#CircleForTest\n"
       "https://go.dev/pkg/shapes/#Circle\n"
       "https://go.dev/pkg/shapes/#NewCircle\n"},
      {"a constant group with two matches prints twice",
       {"shapes", "red"},
       {},
       "https://go.dev/pkg/shapes/#RedLight\n" + kShapes + ":18:\n" + kRedGroup +
           "https://go.dev/pkg/shapes/#RedDark\n" + kShapes + ":19:\n" + kRedGroup},
      {"a type prints its exported value methods in name order; pointer methods and bodies do not",
       {"-doc", "-word", "shapes", "circle"},
       {},
       kCircle + kArea},
      {"a type whose value method set is empty prints its pointer methods",
       {"-t", "-doc", "shapes", "square"},
       {},
       kSquare + kGrow},
      {"with -url or -src alone methods are not shown",
       {"-url", "-src", "-word", "shapes", "Circle"},
       {},
       "https://go.dev/pkg/shapes/#Circle\n" + kShapes + ":33:\n"},
      {"-s prints structs only, and methods of other matching types",
       {"-s", "-doc", "shapes."},
       {},
       kString + kCircle + kArea + kSquare + kGrow + "// Point is grouped.\nPoint struct{ X, Y int }\n\n" + kTool},
      {"methods promoted from an imported type keep the value method set, whose own methods are elsewhere",
       {"-doc", "-word", "shapes", "tool"},
       {},
       kTool},
      {"-i prints interfaces only",
       {"-i", "-word", "shapes", "shape"},
       {},
       "https://go.dev/pkg/shapes/#Shape\n" + kShapes + ":27:\n" +
           "// Shape is anything with an area.\ntype Shape interface {\n\t// Area in square units.\n\tArea() float64\n}\n\n"},
      {"-m prints methods, with the receiver type in the URL",
       {"-m", "-url", "shapes."},
       {},
       "https://go.dev/pkg/shapes/#Color.String\n"
       "https://go.dev/pkg/shapes/#Circle.Area\n"
       "https://go.dev/pkg/shapes/#Circle.Scale\n"
       "https://go.dev/pkg/shapes/#Square.Grow\n"
       "https://go.dev/pkg/shapes/#Tool.Use\n"},
      {"-c and -v", {"-c", "-v", "-url", "shapes", "a"}, {},
       "https://go.dev/pkg/shapes/#RedDark\nhttps://go.dev/pkg/shapes/#MaxSides\n"},
      {"-f prints functions, from internal test files and function bodies too",
       {"-f", "-url", "-src", "shapes", "circle"},
       {},
       "https://go.dev/pkg/shapes/#CircleForTest\n" + kFixture + "/goroot/src/shapes/helper_test.go:4:\n" +
           "https://go.dev/pkg/shapes/#NewCircle\n" + kShapes + ":51:\n"},
      {"a type declared in a function body",
       {"-t", "-doc", "-word", "shapes", "inner"},
       {},
       "type Inner struct{ X int }\n\n"},
      {"-word -case", {"-word", "-case", "-url", "shapes", "Circle"}, {}, "https://go.dev/pkg/shapes/#Circle\n"},
      {"-word -case with another case finds nothing", {"-word", "-case", "shapes", "circle"}, {}, ""},
      {"-case as substring", {"-case", "-url", "shapes", "Circle"}, {},
       "https://go.dev/pkg/shapes/#CircleForTest\nhttps://go.dev/pkg/shapes/#Circle\nhttps://go.dev/pkg/shapes/#NewCircle\n"},
      {"-pkg prints the package comment",
       {"-pkg", "shapes"},
       {},
       "https://go.dev/pkg/shapes/\n" + kShapes + ":1:\npackage shapes\nPackage shapes is a fixture of the doc command.\n\n\n"},
      {"-pkg in a workspace",
       {"-pkg", "-url", "geo"},
       {},
       "https://pkg.go.dev/example.com/geo/\n"},
      {"-urltag goes in front of URLs", {"-urltag=tag:", "-url", "shapes", "Point"}, {},
       "tag:https://go.dev/pkg/shapes/#Point\n"},
      {"site settings from the environment",
       {"-url", "circlet"},
       {"KORVANA_GODOC_URL=http://localhost:6060/", "KORVANA_PKGDOC_URL=http://docs.example"},
       "http://localhost:6060/cmd/tool/lib/#CircleTool\n"},
      {"site settings from the environment, workspace",
       {"-url", "circlea"},
       {"KORVANA_PKGDOC_URL=http://docs.example"},
       "http://docs.example/example.com/geo/#CircleArea\n"},
      {"a workspace root inside a dot directory yields nothing",
       {"-url", "circle"},
       {"GOPATH=" + kFixture + "/.hidden/ws"},
       "https://go.dev/cmd/tool/lib/#CircleTool\n"
       "https://go.dev/pkg/lone/#CircleLone\n"
       "https://go.dev/pkg/shapes/#CircleForTest\n"
       "https://go.dev/pkg/shapes/#Circle\n"
       "https://go.dev/pkg/shapes/#NewCircle\n"},
      {"a Go root of the old layout",
       {"-url", "println"},
       {"GOROOT=" + kFixture + "/oldroot", "GOPATH="},
       "https://go.dev/cmd/oldtool/#Println\nhttps://go.dev/pkg/oldfmt/#Println\n"},
      {"no hit prints nothing", {"shapes", "nosuchname"}, {}, ""},
      {"an unknown package prints nothing", {"nosuchpkg", "Circle"}, {}, ""},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so an override does not carry over into the next one.
    std::vector<std::string> env = fixtureEnv();
    env.insert(env.end(), c.env.begin(), c.env.end());
    cmdtest::Run r = doc(c.args, env);
    // These checks do not stop the loop, so one run reports each case that differs.
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
  }
}

TEST(Doc, UsageErrors) {
  // In order: no argument, one too many, a second name after -pkg, and an unknown flag.
  const std::vector<std::vector<std::string>> cases = {{}, {"a", "b", "c"}, {"-pkg", "fmt", "Printf"}, {"-nosuchflag", "x"}};
  for (const auto& args : cases) {
    cmdtest::Run r = doc(args, fixtureEnv());
    EXPECT_EQ(r.status, 2) << base::join(args, " ");
    EXPECT_EQ(r.out, "");
    // Looks for the usage line anywhere in the error text, which leaves room for a message before
    // it or flag help after it.
    EXPECT_TRUE(base::contains(r.err, "usage: korvana_stub doc [pkg.name|pkg name|-pkg name]\n")) << r.err;
  }
}

TEST(Doc, SlashInPackage) {
  // The slash is refused in the two-argument form, in the dotted form and with -pkg, each time
  // with the same message and exit status 2.
  for (const auto& args : std::vector<std::vector<std::string>>{{"go/ast", "File"}, {"go/ast.File"}, {"-pkg", "a/b"}}) {
    cmdtest::Run r = doc(args, fixtureEnv());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "doc: package name cannot contain slash (TODO)\n");
  }
}

TEST(Doc, InvalidRegexp) {
  cmdtest::Run r = doc({"-r", "circle("}, fixtureEnv());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The message quotes the pattern after wrapping: ^ and $ make it cover the whole name and (?i:)
  // ignores case. The open parenthesis of circle( takes the wrapper's closing one, which leaves
  // the wrapper's own group unclosed.
  EXPECT_EQ(r.err, "regular expression `error parsing regexp: missing closing ): `^(?i:circle()$``:");
  // Without -r the same text is a plain name.
  r = doc({"shapes", "circle("}, fixtureEnv());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// The line of the first line of path that begins with prefix.
int lineOf(const std::string& path, const std::string& prefix) {
  base::Result<std::string> text = base::readFile(path);
  if (!text.ok()) return 0;
  int line = 1;
  for (std::string_view l : base::split(*text, "\n")) {
    if (base::hasPrefix(l, prefix)) return line;
    line++;
  }
  return 0;
}

TEST(Doc, GoRootPrintf) {
  const std::string print = kGoRoot + "/src/fmt/print.go";
  // Builds one full result: the URL line, the path and line, then the declaration. The parenthesis
  // after the name keeps a search for Print from stopping at Printf, and the line found is that of
  // the func keyword, not of the doc comment above it.
  auto entry = [&](const std::string& name, const std::string& doc) {
    return "https://go.dev/pkg/fmt/#" + name + "\n" + print + ":" + std::to_string(lineOf(print, "func " + name + "(")) +
           ":\n" + doc;
  };
  const std::string fprintf = entry("Fprintf",
                                    "// Fprintf formats according to a format specifier and writes to w.\n"
                                    "// It returns the number of bytes written and any write error encountered.\n"
                                    "func Fprintf(w io.Writer, format string, a ...any) (n int, err error)\n\n");
  const std::string printf = entry("Printf",
                                   "// Printf formats according to a format specifier and writes to standard output.\n"
                                   "// It returns the number of bytes written and any write error encountered.\n"
                                   "func Printf(format string, a ...any) (n int, err error)\n\n");
  const std::string sprintf = entry("Sprintf",
                                    "// Sprintf formats according to a format specifier and returns the resulting string.\n"
                                    "func Sprintf(format string, a ...any) string\n\n");
  cmdtest::Run r = doc({"fmt", "Printf"}, goRootEnv());
  EXPECT_EQ(r.status, 0);
  // Printf matches as a substring ignoring case, so Fprintf and Sprintf are found too, and the
  // three come in source order.
  EXPECT_EQ(r.out, fprintf + printf + sprintf);
  EXPECT_EQ(doc({"fmt.Printf"}, goRootEnv()).out, r.out);
  // With -word only the exact name is left; adding -case then makes the lower-case spelling find
  // nothing.
  EXPECT_EQ(doc({"-word", "fmt", "Printf"}, goRootEnv()).out, printf);
  EXPECT_EQ(doc({"-word", "-case", "fmt", "printf"}, goRootEnv()).out, "");
}

TEST(Doc, GoRootForms) {
  cmdtest::Run two = doc({"io", "Writer"}, goRootEnv());
  // The line number is left out of the comparison, since only the place of the declaration matters
  // here.
  EXPECT_TRUE(base::contains(two.out, "https://go.dev/pkg/io/#Writer\n" + kGoRoot + "/src/io/io.go:")) << two.out;
  EXPECT_EQ(doc({"io.Writer"}, goRootEnv()).out, two.out);

  // A trailing dot: every exported name of the package.
  std::string all = doc({"-url", "fmt."}, goRootEnv()).out;
  // The # in front and the newline behind make each a whole name, so #State cannot be satisfied by
  // a longer one.
  for (const char* name : {"#Errorf\n", "#Stringer\n", "#State\n", "#Sscanln\n"})
    EXPECT_TRUE(base::contains(all, name)) << name;
  EXPECT_FALSE(base::contains(all, "#newPrinter"));

  // The whole Go root is searched for names matching the pattern.
  std::string print = doc({"-r", "-url", ".?print"}, goRootEnv()).out;
  for (const char* url : {"/pkg/fmt/#Print\n", "/pkg/fmt/#Fprint\n", "/pkg/fmt/#Sprint\n", "/pkg/log/#Logger.Print\n"})
    EXPECT_TRUE(base::contains(print, std::string("https://go.dev") + url)) << url;
  EXPECT_FALSE(base::contains(print, "#Fprintf"));
  EXPECT_FALSE(base::contains(print, "#Println"));
}

// The names of the functions a doc output declares, in order.
std::vector<std::string> funcNames(const std::string& out) {
  std::vector<std::string> names;
  for (std::string_view l : base::split(out, "\n")) {
    if (!base::hasPrefix(l, "func (")) continue;
    // Skips the receiver by its closing parenthesis and space, then reads up to the parameter
    // list: "func (b *Reader) ReadString(delim byte)" gives ReadString.
    std::string_view rest = l.substr(l.find(") ") + 2);
    names.emplace_back(rest.substr(0, rest.find('(')));
  }
  return names;
}

TEST(Doc, GoRootMethodsInNameOrder) {
  // Promoted methods of the embedded *Reader and *Writer come in one list.
  cmdtest::Run r = doc({"-doc", "-word", "bufio", "ReadWriter"}, goRootEnv());
  std::vector<std::string> names = funcNames(r.out);
  EXPECT_TRUE(base::hasPrefix(r.out, "// ReadWriter stores pointers to a Reader and a Writer.\n")) << r.out;
  // An empty or one-element list is always sorted, so the order check below needs a fair number of
  // names to mean anything.
  ASSERT_GT(names.size(), 10u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // ReadString is promoted from the embedded Reader and Flush from the Writer, so finding both
  // shows that the two method sets were merged.
  EXPECT_NE(std::find(names.begin(), names.end(), "ReadString"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Flush"), names.end());
  // Methods lose their bodies.
  EXPECT_FALSE(base::contains(r.out, "{\n\treturn"));
}

// Every top-level value or type declaration of the Go root's gofmt-clean
// files prints as its source text: the doc comment, inline comments and a
// trailing line comment go with it; a spec of a group prints alone.
TEST(Doc, GoRootDeclarationsPrintAsSource) {
  int total = 0;
  for (const char* pkg : {"io", "bufio", "strings", "time", "tabwriter", "utf8"}) {
    // The trailing dot asks for the package's exported names, and the flags limit them to
    // constants, variables and types. Functions are left out because they print without their
    // bodies and would not equal their source.
    cmdtest::Run r = doc({"-doc", "-c", "-v", "-t", std::string(pkg) + "."}, goRootEnv());
    ASSERT_EQ(r.status, 0) << pkg;
    std::vector<std::string> dirs;
    // The command gets just the last path element, so the directory is looked for under each
    // possible parent: tabwriter is found below text/, utf8 below unicode/, and the rest directly
    // in src.
    for (const char* d : {"text/", "unicode/", ""}) {
      std::string dir = kGoRoot + "/src/" + d + std::string(pkg);
      if (base::isDir(dir)) dirs.push_back(dir);
    }
    ASSERT_FALSE(dirs.empty()) << pkg;
    gosrc::FileSet fset;
    // Comments must be kept while parsing, or the doc fields used below would be null and the
    // expected texts would lack their comments.
    gosrc::DirResult parsed = gosrc::parseDir(fset, dirs.front(), {}, gosrc::ParseComments);
    // Packages are keyed by name, so files of an external test package, whose name ends in _test,
    // are not compared.
    auto it = parsed.pkgs.find(pkg);
    ASSERT_NE(it, parsed.pkgs.end()) << pkg;
    int checked = 0;
    for (auto& [path, file] : it->second->files) {
      std::string_view src = fset.file(file->pos())->source();
      // Cuts the source between two positions of this file. Positions are relative to the file
      // set, so they become offsets before they can index the text.
      auto slice = [&](gosrc::Pos from, gosrc::Pos to) {
        gosrc::TokenFile* tf = fset.file(from);
        size_t b = static_cast<size_t>(tf->offset(from)), e = static_cast<size_t>(tf->offset(to));
        // A comment after the end on the same line belongs to the node.
        size_t eol = src.find('\n', e);
        std::string_view rest = src.substr(e, eol - e);
        // The node ends before a trailing line comment, but the command prints that comment. For
        // "X = 1 // note" the end moves to the end of the line; if other text follows the node, it
        // stays.
        if (base::hasPrefix(base::trimSpace(rest), "//")) e = eol;
        return std::string(src.substr(b, e - b));
      };
      for (gosrc::Decl* d : file->decls) {
        auto* g = gosrc::as<gosrc::GenDecl>(d);
        // Functions are not general declarations, and imports are never printed as results, so
        // both are passed over.
        if (!g || g->tok == gosrc::Token::IMPORT) continue;
        // One exported name is enough for a group to count, since a constant or variable group
        // prints whole, with its unexported names.
        bool exported = false;
        for (gosrc::Spec* s : g->specs) {
          if (auto* v = gosrc::as<gosrc::ValueSpec>(s))
            for (gosrc::Ident* id : v->names) exported |= id->isExported();
          if (auto* t = gosrc::as<gosrc::TypeSpec>(s)) exported |= t->name->isExported();
        }
        if (!exported) continue;
        // lparen is valid only for a parenthesized declaration. Type groups print one spec at a
        // time, so each exported spec is compared alone; a single type goes the common way below.
        if (g->tok == gosrc::Token::TYPE && gosrc::isValid(g->lparen)) {
          for (gosrc::Spec* s : g->specs) {
            auto* t = gosrc::as<gosrc::TypeSpec>(s);
            if (!t->name->isExported()) continue;
            // Dedent the value spec by the group's tab.
            std::string want = base::replaceAll(slice(t->doc ? t->doc->pos() : t->pos(), t->end()), "\n\t", "\n");
            // The added empty line pins the end of the declaration, so extra text printed after it
            // would not pass.
            EXPECT_TRUE(base::contains(r.out, want + "\n\n")) << path << ":\n" << want;
            checked++;
          }
          continue;
        }
        // Starts at the doc comment if there is one, otherwise at the keyword.
        std::string want = slice(g->doc ? g->doc->pos() : g->pos(), g->end());
        EXPECT_TRUE(base::contains(r.out, want + "\n\n")) << path << ":\n" << want;
        checked++;
      }
    }
    // A package where no declaration was compared would otherwise pass without testing anything.
    EXPECT_GT(checked, 0) << pkg;
    total += checked;
  }
  // A floor over the six packages together, which catches a parse or filter that drops most
  // declarations but leaves some in each package.
  EXPECT_GT(total, 60);
}

}  // namespace
