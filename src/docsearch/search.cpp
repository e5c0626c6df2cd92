// The doc command's search of one directory: its packages parsed with
// comments, each file searched for the name, the package checked when a
// matching type needs its method sets, then the matches printed.
#include "docsearch/search.h"

#include <memory>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/output.h"
#include "base/strings.h"
#include "docsearch/doc_paths.h"
#include "docsearch/doc_regexp.h"
#include "gosrc/parser.h"
#include "gotypes/lookup.h"
#include "loader/doc_importer.h"

namespace docsearch {

namespace {

// The compiled -r pattern, made when the first file is searched.
std::unique_ptr<RE2> pattern;
bool patternTried = false;

const RE2* namePattern(const DocFlags& flags, const std::string& name) {
  if (!flags.regexp || !needsPattern(name)) return nullptr;
  if (!patternTried) {
    patternTried = true;
    std::string expr = "^(?i:" + name + ")$";
    std::string err;
    pattern = compileGoRegexp(expr, &err);
    if (!pattern) {
      base::out().flush();
      base::writeStderr("regular expression `" + err + "`:");
      base::exitWith(2);
    }
  }
  return pattern.get();
}

// Whether some type spec of the trees, in function bodies too, has a name
// that matcher matches.
bool hasMatchingType(const File& matcher, const std::vector<gosrc::File*>& trees) {
  bool any = false;
  for (gosrc::File* tree : trees) {
    gosrc::inspect(tree, [&](gosrc::Node* n) {
      if (any || !n) return false;
      if (auto* ts = gosrc::as<gosrc::TypeSpec>(n)) {
        any = ts->name && matcher.match(ts->name->name);
        return false;
      }
      return true;
    });
    if (any) return true;
  }
  return false;
}

void doPackage(const DocFlags& flags, gosrc::Package* pkg, gosrc::FileSet* fset, const std::string& name) {
  std::vector<std::unique_ptr<File>> owned;
  std::vector<File*> files;
  bool found = false;
  for (auto& [path, tree] : pkg->files) {
    if (!tree) continue;
    if (flags.package && !tree->doc) continue;
    auto f = std::make_unique<File>();
    f->flags = &flags;
    f->fset = fset;
    f->name = path;
    f->ident = name;
    f->lowerIdent = base::toLower(name);
    f->regexp = namePattern(flags, name);
    f->file = tree;
    f->comments = gosrc::CommentMap(*fset, tree, std::vector<gosrc::CommentGroup*>(tree->comments.begin(), tree->comments.end()));
    DocSite site = docSiteFor(path);
    f->pathPrefix = site.sourceRoot;
    f->urlPrefix = flags.urlHeadTag + site.urlBase;
    files.push_back(f.get());
    owned.push_back(std::move(f));
    if (found) continue;
    File* cur = files.back();
    if (flags.package) {
      cur->pkgComments();
    } else {
      gosrc::walk(cur, tree);
      found = cur->found;
    }
  }
  if (!found) return;

  std::vector<gosrc::File*> trees;
  for (File* f : files) trees.push_back(f->file);
  gotypes::Info info;
  info.recordUses = false;
  info.recordSelections = false;
  gotypes::Package* checked = nullptr;
  // The checker only serves the method sets of matching types; without
  // one, its imports from source would be the bulk of the run.
  if (hasMatchingType(*files.front(), trees)) {
    // Errors are expected (build tags, test files) and passed over.
    gotypes::Config conf;
    conf.fakeImportC = true;
    conf.dir = base::filepath::dir(files.front()->name);
    conf.importer = loader::importForDoc;
    conf.error = [](const gotypes::TypeError&) {};
    checked = gotypes::check(files.front()->name, fset, trees, conf, &info);
  }

  for (File* f : files) {
    f->allFiles = &files;
    f->checked = checked;
  }
  for (File* f : files) {
    f->doPrint = true;
    f->defs = &info.defs;
    if (flags.package) {
      f->pkgComments();
    } else {
      gosrc::walk(f, f->file);
    }
  }
}

}  // namespace

void lookInDirectory(const std::string& dir, const std::string& name, const DocFlags& flags) {
  // A fresh position table per directory, released when it is done.
  auto fset = std::make_unique<gosrc::FileSet>();
  gosrc::DirResult parsed = gosrc::parseDir(*fset, dir, {}, gosrc::ParseComments);
  for (auto& [pkgName, pkg] : parsed.pkgs) {
    if (!pkg || pkgName == "main" || base::hasSuffix(pkgName, "_test")) continue;
    doPackage(flags, pkg, fset.get(), name);
  }
}

}  // namespace docsearch
