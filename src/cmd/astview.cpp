// astview: the outline of Go files, or of the editor's buffer read from
// standard input, as records for the IDE.
#include "base/exit.h"
#include "base/output.h"
#include "base/process.h"
#include "cmd/commands.h"
#include "outline/view.h"

namespace korvana {

using outline::PackageView;

namespace {
bool astViewStdin = false;
}  // namespace

void registerAstViewFlags(base::FlagSet& flags) {
  flags.boolVar(&astViewStdin, "stdin", false, "input from stdin");
}

void runAstView(Command& cmd, const std::vector<std::string>& args) {
  if (args.empty()) cmd.Usage();
  std::string w;
  if (astViewStdin) {
    base::Result<std::string> src = base::readStdin("/dev/stdin");
    base::Result<PackageView> view = src.ok() ? outline::NewFilePackageSource(args[0], *src, true)
                                              : base::Result<PackageView>(src.error());
    if (!view.ok()) {
      base::writeStderr("astview: " + view.error().message());
      base::setExitStatus(3);
      base::exit();
    }
    view->PrintTree(w);
  } else {
    base::Error err = outline::PrintFilesTree(args, w, true);
    if (err) {
      base::writeStderr("astview:" + err.message());
      base::setExitStatus(3);
      base::exit();
    }
  }
  base::out().write(w);
}

}  // namespace korvana
