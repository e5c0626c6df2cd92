// doc: the documentation, source line and URL of the declarations that
// match a name, in the packages of that name or in every package.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/exit.h"
#include "base/output.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "docsearch/doc_file.h"
#include "docsearch/doc_paths.h"
#include "docsearch/search.h"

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
// Raw option values, kept apart from docsearch::DocFlags because runDoc fills in defaults on its
// own copy before searching.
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
  // The short forms are bound to the same variables as the long ones, so either spelling sets the
  // same switch and runDoc needs to look at one variable only. A new kind needs its variable, both
  // names here, its copy in runDoc and a place in the default test there.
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

// The search options handed to lookInDirectory. runDoc assigns them from the parsed options, so
// they mean nothing before it runs.
docsearch::DocFlags flags;

// Cuts at the first dot: "io.Writer" gives "io" and "Writer", and "a.b.c" gives "a" and "b.c".
// Without a dot the whole argument is the first part and the second is empty.
std::pair<std::string, std::string> split(const std::string& arg) {
  size_t dot = arg.find('.');
  if (dot == std::string::npos) return {arg, ""};
  return {arg.substr(0, dot), arg.substr(dot + 1)};
}

}  // namespace

// Works in four steps: copy the options, fill in defaults, work out package and name from the
// arguments, then search each directory found for the package. The defaults have to come after the
// copy, since they test whether the user chose anything.
void runDoc(Command& cmd, const std::vector<std::string>& args) {
  // f is another name for the file-level flags object, so the changes made through it are what
  // lookInDirectory receives at the end.
  docsearch::DocFlags& f = flags;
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
  // With no kind chosen, constants, functions, methods, types and variables are searched, while
  // the interface, struct and package switches stay off. A single choice such as -func turns this
  // default off, leaving functions alone.
  if (!(f.constant || f.function || f.interface || f.method || f.package || f.structs || f.type || f.variable))
    f.constant = f.function = f.method = f.type = f.variable = true;
  // The same scheme for what gets printed: no choice means documentation, source and URL together,
  // and -src alone prints only the source.
  if (!(f.doc || f.src || f.url)) f.doc = f.src = f.url = true;

  std::string pkg, name;
  // Either one or two arguments are accepted. Usage does not return, so the default case cannot
  // reach the search with both strings empty.
  switch (args.size()) {
    case 1:
      // With -pkg the argument is the package and is not split; name stays empty.
      if (f.package) {
        pkg = args[0];
      } else if (!f.regexp && base::contains(args[0], ".")) {
        // "fmt.Printf" searches for Printf in fmt. The test above skips this for -r, because a dot
        // in a pattern such as ".?print" belongs to the expression.
        std::tie(pkg, name) = split(args[0]);
      } else {
        // pkg stays empty here, which makes the search cover every package.
        name = args[0];
      }
      break;
    case 2:
      // -pkg asks for a package alone, so a second argument naming a symbol is a usage error.
      if (f.package) cmd.Usage();
      pkg = args[0];
      name = args[1];
      break;
    default:
      cmd.Usage();
  }
  // Packages are looked up by their last path component, so "net/http.Get", split into "net/http"
  // and "Get", is refused here; "http.Get" is the accepted form. Pending output is flushed first
  // so that it comes before the message on standard error.
  if (base::contains(pkg, "/")) {
    base::out().flush();
    // "(TODO)" is part of the message callers see and match, not a note.
    base::writeStderr("doc: package name cannot contain slash (TODO)\n");
    base::exitWith(2);
  }
  // The same package name can match several directories, and each is searched in the order paths
  // returns them.
  for (const std::string& dir : docsearch::paths(pkg)) docsearch::lookInDirectory(dir, name, flags);
}

}  // namespace korvana
