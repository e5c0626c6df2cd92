// present: checks a slide deck or article, or renders it to an HTML file
// or standard output.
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
  // The page reaches the output path only whole: a failed render leaves
  // whatever was there before.
  base::Error err = RenderDoc(page, presentInput);
  if (err) fail(err);
  std::string name = outputName(presentInput, presentOutput);
  if (base::Error werr = base::writeFileAtomic(name, page)) fail(werr);
}

}  // namespace korvana
