#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <re2/re2.h>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/output.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "cmd/doc_file.h"
#include "loader/doc_importer.h"
#include "cmd/doc_paths.h"
#include "cmd/doc_regexp.h"
#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/lookup.h"

namespace korvana {

const char* const docLongText =
    "Find documentation for names.\n"
    "usage:\n"
    "\tdoc pkg.name   # \"doc io.Writer\"\n"
    "\tdoc pkg name   # \"doc fmt Printf\"\n"
    "\tdoc name       # \"doc isupper\" finds unicode.IsUpper\n"
    "\tdoc -pkg pkg   # \"doc fmt\"\n"
    "\tdoc -r expr    # \"doc -r '.*exported'\"\n"
    "pkg is the last component of any package, e.g. fmt, parser\n"
    "name is the name of an exported symbol; case is ignored in matches.\n"
    "\n"
    "The name may also be a regular expression to select which names\n"
    "to match. In regular expression searches, case is ignored and\n"
    "the pattern must match the entire name, so \".?print\" will match\n"
    "Print, Fprint and Sprint but not Fprintf.\n"
    "\n"
    "Flags\n"
    "\t-c(onst) -f(unc) -i(nterface) -m(ethod) -s(truct) -t(ype) -v(ar)\n"
    "restrict hits to declarations of the corresponding kind.\n"
    "Flags\n"
    "\t-doc -src -url\n"
    "restrict printing to the documentation, source path, or godoc URL.\n"
    "Flag\n"
    "\t-r\n"
    "takes a single argument (no package), a name or regular expression\n"
    "to search for in all packages.\n";

namespace {
bool docOnly, srcOnly, urlOnly, regexpFlag, matchWord, matchCase;
bool constantFlag, functionFlag, interfaceFlag, methodFlag, packageFlag, structFlag, typeFlag, variableFlag;
std::string urlHeadTag;
}  // namespace

void registerDocFlags(base::FlagSet& flags) {
  flags.boolVar(&docOnly, "doc", false, "restrict output to documentation only");
  flags.boolVar(&srcOnly, "src", false, "restrict output to source file only");
  flags.boolVar(&urlOnly, "url", false, "restrict output to godoc URL only");
  flags.boolVar(&regexpFlag, "r", false, "single argument is a regular expression for a name");
  flags.boolVar(&matchWord, "word", false, "search match whole word");
  flags.boolVar(&matchCase, "case", false, "search match case");
  flags.boolVar(&constantFlag, "const", false, "show doc for consts only");
  flags.boolVar(&functionFlag, "func", false, "show doc for funcs only");
  flags.boolVar(&interfaceFlag, "interface", false, "show doc for interfaces only");
  flags.boolVar(&methodFlag, "method", false, "show doc for methods only");
  flags.boolVar(&packageFlag, "package", false, "show top-level package doc only");
  flags.boolVar(&structFlag, "struct", false, "show doc for structs only");
  flags.boolVar(&typeFlag, "type", false, "show doc for types only");
  flags.boolVar(&variableFlag, "var", false, "show  doc for vars only");
  flags.boolVar(&constantFlag, "c", false, "alias for -const");
  flags.boolVar(&functionFlag, "f", false, "alias for -func");
  flags.boolVar(&interfaceFlag, "i", false, "alias for -interface");
  flags.boolVar(&methodFlag, "m", false, "alias for -method");
  flags.boolVar(&packageFlag, "pkg", false, "alias for -package");
  flags.boolVar(&structFlag, "s", false, "alias for -struct");
  flags.boolVar(&typeFlag, "t", false, "alias for -type");
  flags.boolVar(&variableFlag, "v", false, "alias for -var");
  flags.stringVar(&urlHeadTag, "urltag", "", "url head tag, korvana provate");
}

namespace {

DocFlags flags;

// The compiled -r pattern, made when the first file is searched.
std::unique_ptr<RE2> pattern;
bool patternTried = false;

const RE2* namePattern(const std::string& name) {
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

std::pair<std::string, std::string> split(const std::string& arg) {
  size_t dot = arg.find('.');
  if (dot == std::string::npos) return {arg, ""};
  return {arg.substr(0, dot), arg.substr(dot + 1)};
}

void doPackage(gosrc::Package* pkg, gosrc::FileSet* fset, const std::string& name) {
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
    f->regexp = namePattern(name);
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

void lookInDirectory(const std::string& dir, const std::string& name) {
  // A fresh position table per directory, released when it is done.
  auto fset = std::make_unique<gosrc::FileSet>();
  gosrc::DirResult parsed = gosrc::parseDir(*fset, dir, {}, gosrc::ParseComments);
  for (auto& [pkgName, pkg] : parsed.pkgs) {
    if (!pkg || pkgName == "main" || base::hasSuffix(pkgName, "_test")) continue;
    doPackage(pkg, fset.get(), name);
  }
}

}  // namespace

void runDoc(Command& cmd, const std::vector<std::string>& args) {
  DocFlags& f = flags;
  f.doc = docOnly;
  f.src = srcOnly;
  f.url = urlOnly;
  f.regexp = regexpFlag;
  f.word = matchWord;
  f.matchCase = matchCase;
  f.constant = constantFlag;
  f.function = functionFlag;
  f.interface = interfaceFlag;
  f.method = methodFlag;
  f.package = packageFlag;
  f.structs = structFlag;
  f.type = typeFlag;
  f.variable = variableFlag;
  f.urlHeadTag = urlHeadTag;
  if (!(f.constant || f.function || f.interface || f.method || f.package || f.structs || f.type || f.variable))
    f.constant = f.function = f.method = f.type = f.variable = true;
  if (!(f.doc || f.src || f.url)) f.doc = f.src = f.url = true;

  std::string pkg, name;
  switch (args.size()) {
    case 1:
      if (f.package) {
        pkg = args[0];
      } else if (!f.regexp && base::contains(args[0], ".")) {
        std::tie(pkg, name) = split(args[0]);
      } else {
        name = args[0];
      }
      break;
    case 2:
      if (f.package) cmd.Usage();
      pkg = args[0];
      name = args[1];
      break;
    default:
      cmd.Usage();
  }
  if (base::contains(pkg, "/")) {
    base::out().flush();
    // "(TODO)" is part of the message callers see and match, not a note.
    base::writeStderr("doc: package name cannot contain slash (TODO)\n");
    base::exitWith(2);
  }
  for (const std::string& dir : paths(pkg)) lookInDirectory(dir, name);
}

}  // namespace korvana
