// present: checks a slide deck or article, or renders it to an HTML file
// or standard output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/fs.h"
#include "base/output.h"
#include "cmd/commands.h"
#include "presenthtml/render.h"

namespace korvana {

namespace {
bool presentVerify = false, presentStdout = false;
std::string presentInput, presentOutput;
}  // namespace

void registerPresentFlags(base::FlagSet& flags) {
  flags.boolVar(&presentVerify, "v", false, "verify present only");
  flags.boolVar(&presentStdout, "stdout", false, "output use std output");
  flags.stringVar(&presentInput, "i", "", "input golang present file");
  flags.stringVar(&presentOutput, "o", "", "output html file name");
}

namespace {

// The file -o names (or the input's name plus ".html"), ending in .htm or
// .html.
std::string outputName(const std::string& input, const std::string& output) {
  std::string name = output.empty() ? input + ".html" : output;
  std::string ext = std::string(base::filepath::ext(name));
  if (ext != ".htm" && ext != ".html") name += ".html";
  return name;
}

[[noreturn]] void fail(const base::Error& err) {
  base::out().flush();
  base::writeStderr("present:" + err.message());
  base::setExitStatus(3);
  base::exit();
}

}  // namespace

void runPresent(Command& cmd, const std::vector<std::string>&) {
  using namespace presenthtml;
  if (presentInput.empty() || !isDoc(presentInput)) cmd.Usage();
  if (presentVerify) {
    if (base::Error err = VerifyDoc(presentInput)) fail(err);
    return;
  }
  std::string page;
  if (presentStdout) {
    base::Error err = RenderDoc(page, presentInput);
    base::out().write(page);
    if (err) fail(err);
    return;
  }
  std::string name = outputName(presentInput, presentOutput);
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(base::pathError("open", name, errno));
  base::Error err = RenderDoc(page, presentInput);
  // A failed render still leaves the part of the page made before it.
  bool written = base::writeAll(fd, page);
  int writeErr = errno;
  if (::close(fd) != 0 && written) written = false, writeErr = errno;
  if (err) fail(err);
  if (!written) fail(base::pathError("write", name, writeErr));
}

}  // namespace korvana
