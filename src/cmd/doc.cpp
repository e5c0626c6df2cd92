#include "cmd/commands.h"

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

void runDoc(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
