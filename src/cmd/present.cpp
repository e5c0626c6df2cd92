#include "cmd/present.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "base/exit.h"
#include "base/fs.h"
#include "base/output.h"
#include "cmd/commands.h"
#include "present/parse.h"
#include "base/strings.h"
#include "base/filepath.h"

namespace korvana {

namespace {
bool presentVerify = false, presentStdout = false;
std::string presentInput, presentOutput;
}  // namespace

namespace presentcmd {

const std::map<std::string, std::string> extensions = {
    {".slide", "slides.tmpl"},
    {".article", "article.tmpl"},
};

bool isDoc(const std::string& path) { return extensions.count(std::string(base::filepath::ext(path))) > 0; }

std::string outputName(const std::string& input, const std::string& output) {
  std::string name = output.empty() ? input + ".html" : output;
  std::string ext = std::string(base::filepath::ext(name));
  if (ext != ".htm" && ext != ".html") name += ".html";
  return name;
}

base::Result<present::Doc> parse(const std::string& path, int) {
  present::Context ctx = present::DefaultContext();
  auto content = ctx.ReadFile(path);
  if (!content.ok()) return content.error();
  return present::Parse(ctx, *content, path);
}

bool playable(const present::Code&) { return false; }

bool isSkipURL(const std::string& url) {
  return base::hasPrefix(url, "http://") || base::hasPrefix(url, "https://");
}

base::Error verify_path(const std::string& dir, const std::string& url) {
  if (isSkipURL(url)) return {};
  std::string path = url;
  if (!base::hasPrefix(path, "/")) path = base::filepath::join(dir, path);
  auto st = base::stat(path);
  if (!st.ok()) return st.error();
  return {};
}

base::Error verify_doc(const std::string& dir, const present::Doc& doc) {
  // Only a section's own elements: images of subsections are not looked at.
  for (const present::Section& section : doc.Sections) {
    for (const present::Element& e : section.Elem) {
      const auto* image = std::get_if<present::Image>(&e);
      if (image && verify_path(dir, image->URL)) return base::Error("! .image " + image->URL + " not exist");
    }
  }
  return {};
}

base::Error VerifyDoc(const std::string& path) {
  auto doc = parse(path, 0);
  if (!doc.ok()) return doc.error();
  return verify_doc(base::filepath::dir(path), *doc);
}

}  // namespace presentcmd

void registerPresentFlags(base::FlagSet& flags) {
  flags.boolVar(&presentVerify, "v", false, "verify present only");
  flags.boolVar(&presentStdout, "stdout", false, "output use std output");
  flags.stringVar(&presentInput, "i", "", "input golang present file");
  flags.stringVar(&presentOutput, "o", "", "output html file name");
}

namespace {

[[noreturn]] void fail(const base::Error& err) {
  base::out().flush();
  base::writeStderr("present:" + err.message());
  base::setExitStatus(3);
  base::exit();
}

}  // namespace

void runPresent(Command& cmd, const std::vector<std::string>&) {
  using namespace presentcmd;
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
