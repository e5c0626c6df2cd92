#include "loader/language_version.h"

#include <map>
#include <mutex>

#include "base/filepath.h"
#include "base/fs.h"
#include "gobuild/module_file.h"
#include "gobuild/module_resolve.h"

namespace loader {

namespace {

// A module without a go directive (or without a go.mod) is taken as go 1.16.
constexpr const char* kNoDirective = "1.16";

// The go directive of a requirement's go.mod, read once per directory.
std::string requirementGoVersion(const std::string& moduleDir) {
  static std::mutex mu;
  static auto* known = new std::map<std::string, std::string>();
  std::lock_guard<std::mutex> lock(mu);
  if (auto it = known->find(moduleDir); it != known->end()) return it->second;
  std::string file = base::filepath::join(moduleDir, "go.mod");
  std::string v;
  if (base::Result<std::string> text = base::readFile(file); text.ok()) {
    base::Result<gobuild::ModFile> mod = gobuild::parseModFile(file, *text, false);
    if (mod.ok()) v = mod->goVersion;
  }
  known->emplace(moduleDir, v);
  return v;
}

}  // namespace

std::string languageVersion(const gobuild::Context& ctxt, const gobuild::Package& bp, const std::string& srcDir) {
  if (bp.Goroot || bp.Dir.empty()) return "";
  std::string from = srcDir;
  if (from.empty()) from = gobuild::workDirInModule(ctxt);
  if (from.empty()) from = bp.Dir;
  base::Result<const gobuild::ModuleSet*> set = gobuild::modulesFor(ctxt, from);
  if (!set.ok() || *set == nullptr) return "";
  const gobuild::Module* m = (*set)->moduleOfDir(bp.Dir);
  if (m == nullptr) {
    // A vendored package of a module that vendor/modules.txt does not name.
    return "";
  }
  std::string v = m->goVersion;
  if (v.empty() && !m->main && !m->dir.empty()) v = requirementGoVersion(m->dir);
  if (v.empty()) v = kNoDirective;
  return "go" + v;
}

}  // namespace loader
