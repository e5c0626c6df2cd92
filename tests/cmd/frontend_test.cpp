// The command front end: dispatch, options, usage and help texts, version.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

using cmdtest::runTool;

// Compared byte for byte, including the two empty lines under the topics heading and the empty
// last line. The same text is expected on standard output with status 0 for "help" and on standard
// error with status 2 when the command line is wrong. HelpDocumentationLayout also uses it,
// without its trailing newlines.
const std::string kUsage =
    "Korvana golang tool.\n"
    "\n"
    "Usage:\n"
    "\n"
    "\tkorvana_stub command [arguments]\n"
    "\n"
    "The commands are:\n"
    "\n"
    "    version     print korvana_stub version\n"
    "    exec        execute program\n"
    "    astview     print go files astview\n"
    "    docview     golang docview util\n"
    "    present     golang present util\n"
    "    api         golang api util\n"
    "    doc         golang doc lookup\n"
    "    type        golang type util\n"
    "    complete    completion candidates at the cursor\n"
    "    check       syntax and type errors of packages\n"
    "    goimports   updates go import lines\n"
    "    pkgs        list go packages of the source roots\n"
    "\n"
    "Use \"korvana_stub help [command]\" for more information about a command.\n"
    "\n"
    "Additional help topics:\n"
    "\n"
    "\n"
    "Use \"korvana_stub help [topic]\" for more information about that topic.\n"
    "\n";

// Cases with a malformed option expect one error line directly followed by this text, so it must
// begin with "usage:" and end with a newline. An option line has the form "-name=default:
// description".
const std::string kAstviewUsage =
    "usage: korvana_stub astview [-stdin] files...\n"
    "  -stdin=false: input from stdin\n";

// A string option shows its default in quotes, hence -w=\"\", while the boolean -e shows a bare
// true.
const std::string kExecUsage =
    "usage: korvana_stub exec [-w work_path] <program_name> [arguments...]\n"
    "  -e=true: wait enter and continue\n"
    "  -w=\"\": work path\n";

const std::string kCompleteUsage =
    "usage: korvana_stub complete -cursor file.go:pos [-cursor_stdin] [-json] [package]\n"
    "  -cursor=\"\": file cursor \"file.go:pos\" (a byte offset from 0)\n"
    "  -cursor_stdin=false: read the cursor file's content from standard input\n"
    "  -json=false: print the candidates as a JSON array\n";

// One command line and everything it must produce. Both streams are compared in full, so an empty
// out or err means that nothing may be printed there.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Frontend : public ::testing::TestWithParam<Case> {};

// The tool runs with the default options of runTool. The expected texts are therefore ones that
// name no path from the environment.
TEST_P(Frontend, Run) {
  const Case& c = GetParam();
  cmdtest::Run r = runTool(c.args);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

const std::string kUnknownVersion =
    "korvana_stub: unknown subcommand \"Version\"\nRun 'korvana_stub help' for usage.\n";

// Status 2 goes with a wrong command line, 3 with a program that exec can't find, and 0 with
// success. An undefined option such as -x gets an error line before the usage text, but -h and
// --help get the usage text alone. An unknown command is quoted with escapes, so the control byte
// 1 prints as \x01. A help topic stands in backquotes unless it contains one itself: nosuch prints
// as `nosuch`, but a`b as "a`b".
INSTANTIATE_TEST_SUITE_P(
    Dispatch, Frontend,
    ::testing::Values(
        Case{"NoCommand", {}, "", kUsage, 2},
        Case{"BlankCommand", {"  "}, "", kUsage, 2},
        Case{"Help", {"help"}, kUsage, "", 0},
        Case{"CaseSensitive", {"Version"}, "", kUnknownVersion, 2},
        Case{"UnknownQuoted", {"a\"b\x01"}, "",
             "korvana_stub: unknown subcommand \"a\\\"b\\x01\"\nRun 'korvana_stub help' for usage.\n", 2},
        Case{"ProgramOption", {"-x", "version"}, "", "flag provided but not defined: -x\n" + kUsage, 2},
        Case{"ProgramHelpOption", {"-h"}, "", kUsage, 2},
        Case{"ProgramDoubleDashHelp", {"--help", "version"}, "", kUsage, 2},
        Case{"Version", {"version"}, "korvana_stub version 1.4 linux/amd64\n", "", 0},
        Case{"VersionDoubleDashEnd", {"version", "--"}, "korvana_stub version 1.4 linux/amd64\n", "", 0},
        Case{"VersionExtra", {"version", "extra"}, "", "usage: korvana_stub version\n", 2},
        Case{"VersionHelpOption", {"version", "-help"}, "", "usage: korvana_stub version\n", 2},
        Case{"VersionUndefinedOption", {"version", "-q"}, "",
             "flag provided but not defined: -q\nusage: korvana_stub version\n", 2},
        Case{"AstviewNoFiles", {"astview", "-stdin"}, "", kAstviewUsage, 2},
        Case{"BadFlagSyntaxThreeDashes", {"astview", "---stdin"}, "", "bad flag syntax: ---stdin\n" + kAstviewUsage, 2},
        Case{"BadFlagSyntaxEquals", {"astview", "-=x"}, "", "bad flag syntax: -=x\n" + kAstviewUsage, 2},
        Case{"BadBoolean", {"astview", "-stdin=yes"}, "",
             "invalid boolean value \"yes\" for -stdin: parse error\n" + kAstviewUsage, 2},
        Case{"NeedsArgument", {"exec", "-w"}, "", "flag needs an argument: -w\n" + kExecUsage, 2},
        Case{"ExecNoProgram", {"exec", "-e=false"}, "", kExecUsage, 2},
        Case{"ExecMissingProgram", {"exec", "-e=false", "no-such-program-xyz"}, "",
             "korvana_stub exec: file no-such-program-xyz not found\n", 3},
        Case{"HelpVersion", {"help", "version"}, "usage: korvana_stub version\n\nVersion prints the korvana_stub version.\n",
             "", 0},
        Case{"HelpGoimportsTrimmed", {"help", "goimports"},
             "usage: korvana_stub goimports [flags] [path ...]\n\ngoimports updates your Go import lines, adding "
             "missing ones and removing unreferenced ones.\n",
             "", 0},
        Case{"CompleteNoCursor", {"complete", "."}, "", kCompleteUsage, 2},
        Case{"CompleteTwoPackages", {"complete", "-cursor", "a.go:1", "a", "b"}, "", kCompleteUsage, 2},
        Case{"HelpComplete", {"help", "complete"},
             "usage: korvana_stub complete -cursor file.go:pos [-cursor_stdin] [-json] [package]\n"
             "\n"
             "Complete prints the candidates for the identifier being typed at the cursor (a byte offset from 0),\n"
             "one \"kind,name,type\" line each: the names after a selector's dot, the fields of a struct literal,\n"
             "else the names in scope and, where a statement may start, the statement keywords.\n"
             "Matches of the prefix as typed come first, then those of other case, each by name.\n"
             "-json prints a JSON array of objects with kind, name, type, package and, for a standard\n"
             "package the file does not import yet, the import to add. The package defaults to \".\".\n",
             "", 0},
        Case{"HelpTooMany", {"help", "a", "b"}, "", "usage: korvana_stub help command\n\nToo many arguments given.\n", 2},
        Case{"HelpUnknownTopic", {"help", "nosuch"}, "", "Unknown help topic `nosuch`.  Run 'korvana_stub help'.\n", 2},
        Case{"HelpTopicWithBackquote", {"help", "a`b"}, "", "Unknown help topic \"a`b\".  Run 'korvana_stub help'.\n",
             2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The output is a Go source file: one long comment holding the usage text and a section per
// command, then a package clause.
TEST(Frontend, HelpDocumentationLayout) {
  cmdtest::Run r = runTool({"help", "documentation"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& out = r.out;
  // The usage text, trimmed, opens the comment once.
  std::string usageTrimmed = kUsage.substr(0, kUsage.find_last_not_of('\n') + 1);
  // rfind with position 0 can match only at the start, which makes this a prefix test that doesn't
  // search the rest of the output.
  ASSERT_EQ(out.rfind("//\n/*\n" + usageTrimmed + "\n\n\n", 0), 0u) << out;
  // The first and the last occurrence are at the same place, so the text appears exactly once; the
  // prefix check above has already shown that it is there.
  EXPECT_EQ(out.find("Korvana golang tool."), out.rfind("Korvana golang tool."));
  // A section is the short description with a capital first letter, the usage line, then the long
  // help. For astview the long help reads the same as the short description, so the words return
  // in lower case.
  EXPECT_NE(out.find("Print go files astview\n\nUsage:\n\n\tkorvana_stub astview [-stdin] files...\n\n"
                     "print go files astview\n\n\n"),
            std::string::npos);
  // Sections follow the table order.
  size_t last = 0;
  // The capital letters matter: the usage text at the top lists the same descriptions in lower
  // case, so these headings can't match there by mistake.
  for (const char* heading : {"Print korvana_stub version\n", "Execute program\n", "Print go files astview\n",
                              "Golang docview util\n", "Golang present util\n", "Golang api util\n",
                              "Golang doc lookup\n", "Golang type util\n", "Completion candidates at the cursor\n",
                              "Updates go import lines\n"}) {
    // Each search starts where the previous heading was found. A heading that comes too early in
    // the output is therefore missed, and the assertion below fails with its name.
    size_t at = out.find(heading, last);
    ASSERT_NE(at, std::string::npos) << heading;
    last = at;
  }
  // The closing text is 16 characters long, the number taken from the end. The size test comes
  // first because on a shorter output the unsigned subtraction would wrap and substr would throw.
  EXPECT_TRUE(out.size() > 20 && out.substr(out.size() - 16) == "*/\npackage main\n") << out;
}

TEST(Frontend, ArgumentsAfterFirstNonOptionStayUnparsed) {
  // exec hands "-l" to the program rather than treating it as its own option.
  cmdtest::Run r = runTool({"exec", "-e=false", "echo", "-l", "-e=true"});
  // Parsing stops at "echo", so the later -e=true is only an argument for echo and doesn't turn
  // the Enter wait back on.
  EXPECT_EQ(r.status, 0);
  // The newline in the pattern matters. The announce line also contains the arguments, but there "
  // ..." follows them, so only echo's own output can match.
  EXPECT_NE(r.out.find("-l -e=true\n"), std::string::npos) << r.out;
}

}  // namespace
