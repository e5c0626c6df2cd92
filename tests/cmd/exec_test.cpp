// exec: finding the program, the announce lines, results and the Enter wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "run_tool.h"

namespace {

using cmdtest::runTool;

// The expected lines name /usr/bin/echo and the like, so the lookup has to reach /usr/bin before
// /bin, whatever PATH the test itself runs with.
const std::string kPath = "PATH=/usr/bin:/bin";

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;
};

// googletest finds this overload by argument type, so a failure shows the case name instead of a
// dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Exec : public ::testing::TestWithParam<Case> {};

TEST_P(Exec, Lines) {
  cmdtest::Options opt;
  opt.env = {kPath};
  cmdtest::Run r = runTool(GetParam().args, opt);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);  // the program's result never becomes ours
}

// The tool's line break comes after whatever the program printed: "hi" without a newline gives
// "hi\nEnd", while pwd's "/\n" gives an empty line before "End". The instance names come from the
// lambda, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Results, Exec,
    ::testing::Values(
        Case{"Success", {"exec", "-e=false", "echo", "-n", "hi"},
             "Starting Process /usr/bin/echo -n hi ...\nhi\nEnd Process exit status 0\n"},
        Case{"NoArgumentsGivesTwoBlanks", {"exec", "-e=false", "true"},
             "Starting Process /usr/bin/true  ...\n\nEnd Process exit status 0\n"},
        Case{"ExitCode", {"exec", "-e=false", "sh", "-c", "exit 2"},
             "Starting Process /usr/bin/sh -c exit 2 ...\n\nEnd Process exit status 2\n"},
        Case{"Signal", {"exec", "-e=false", "sh", "-c", "kill -9 $$"},
             "Starting Process /usr/bin/sh -c kill -9 $$ ...\n\nEnd Process signal: killed\n"},
        Case{"WorkPath", {"exec", "-e=false", "-w", "/", "pwd"},
             "Starting Process /usr/bin/pwd  ...\n/\n\nEnd Process exit status 0\n"},
        Case{"MissingWorkPath", {"exec", "-e=false", "-w", "/no/such/dir", "true"},
             "Starting Process /usr/bin/true  ...\n\nEnd Process chdir /no/such/dir: no such file or directory\n"},
        Case{"WaitsForEnter", {"exec", "true"},
             "Starting Process /usr/bin/true  ...\n\nEnd Process exit status 0\n\nPress enter key to continue\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A program in the tool's own directory but not on PATH is found as "./name",
// even when -w points elsewhere.
TEST(Exec, DotSlashLookupUsesOwnDirectory) {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/korvana_exec_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string script = dir + "/hello.sh";
  {
    // The inner scope closes the stream, so the script is completely written before the tool
    // starts it.
    std::ofstream f(script);
    f << "#!/bin/sh\necho hello from $(pwd)\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  cmdtest::Options opt;
  opt.env = {kPath};
  opt.dir = dir;
  cmdtest::Run r = runTool({"exec", "-e=false", "-w", "/tmp", "hello.sh"}, opt);
  // "./hello.sh" shows the lookup in opt.dir, and "/tmp" printed by pwd shows that the script
  // itself ran in the -w directory.
  EXPECT_EQ(r.out, "Starting Process ./hello.sh  ...\nhello from /tmp\n\nEnd Process exit status 0\n");
  EXPECT_EQ(r.status, 0);
  unlink(script.c_str());
  rmdir(dir.c_str());
}

TEST(Exec, NonExecutableFileIsNotFound) {
  char tmpl[] = "/tmp/korvana_exec_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string file = dir + "/plain";
  // The temporary stream is closed at the end of the statement. No chmod follows, so the file has
  // no execute bit, and it must get the same answer as a missing name.
  std::ofstream(file) << "echo not a program\n";
  cmdtest::Options opt;
  opt.env = {kPath};
  opt.dir = dir;
  for (const char* name : {"plain", "no-such-file"}) {
    cmdtest::Run r = runTool({"exec", "-e=false", name}, opt);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("korvana_stub exec: file ") + name + " not found\n");
    EXPECT_EQ(r.status, 3);
  }
  // rmdir removes only empty directories, so the file goes first.
  unlink(file.c_str());
  rmdir(dir.c_str());
}

}  // namespace
