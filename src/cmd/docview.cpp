// docview: the Go root's packages or commands, or the packages matching a
// name across the Go root and the workspaces, as text, a compact line or HTML.
#include <memory>
#include <optional>
#include <string>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/output.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "docsearch/dir_find.h"
#include "tmpl/template.h"

namespace korvana {

using docsearch::DirEntry;
using docsearch::Info;

namespace {

// Filled by the option parse. docViewMode serves twice: it picks the template and is also passed
// on as the template's name.
std::string docViewFind, docViewList, docViewMode;

// The external package dashboard the HTML forms point to; a setting.
std::string dashboardURL() {
  // An empty value counts as unset, so the link never ends up with an empty target.
  std::string url = base::getenv("KORVANA_PACKAGE_DASHBOARD");
  return url.empty() ? "https://pkg.go.dev/" : url;
}

// The leading "$list" and "$best" lines are plain text that marks the sections for whoever reads
// the output. Newlines outside the actions are printed too: packages fmt and io give "$list", an
// empty line, "fmt", "io" and another empty line.
const char* const listText = "$list\n{{with .Dirs}}\n{{range .List}}{{.Path }}\n{{end}}\n{{end}}";
const char* const findText =
    "$best\n{{with .Best}}{{.Path}}{{end}}\n$list\n{{with .Dirs}}{{range .List}}{{.Path}}\n{{end}}{{end}}";
// Everything goes on one line with a comma before each path and no newline at the end: fmt and io
// give "$list,fmt,io".
const char* const listLite = "$list{{with .Dirs}}{{range .List}},{{.Path}}{{end}}{{end}}";
// The comma after "$find" is always printed, so the best match keeps its place even when there is
// none: a single match a/x without a best one gives "$find,,a/x". The paths in the list therefore
// start at the third field.
const char* const findLite = "$find,{{with .Best}}{{.Path}}{{end}}{{with .Dirs}}{{range .List}},{{.Path}}{{end}}{{end}}";

// Shared start of both HTML forms. {{dashboard}} is a function from fmap, so this text parses only
// after those functions have been added to the template.
const char* const htmlHead =
    "<!-- Golang Package List -->\n"
    "<p class=\"detail\">\n"
    "Need more packages? The\n"
    "<a href=\"{{dashboard}}\">Package Dashboard</a>\n"
    "provides a list of\n"
    "<a href=\"/cmd/goinstall/\">goinstallable</a>\n"
    "packages.\n"
    "</p>\n"
    "<h2 id=\"Subdirectories\">Subdirectories</h2>\n";

// Paths come from directory names on disk, so they are escaped in links too.
const char* const listHTMLBody =
    "<p>\n"
    "{{with .Dirs}}\n"
    "<table class=\"layout\">\n"
    "<tr>\n"
    "<th align=\"left\" colspan=\"{{html .MaxHeight}}\">Name</th>\n"
    "<td width=\"25\">&nbsp;</td>\n"
    "<th align=\"left\">Synopsis</th>\n"
    "</tr>\n"
    "{{range .List}}\n"
    "<tr>\n"
    "{{repeat `<td width=\"25\"></td>` .Depth}}\n"
    "<td align=\"left\" colspan=\"{{html .Height}}\"><a href=\"{{html .Path}}\">{{html .Name}}</a></td>\n"
    "<td></td>\n"
    "<td align=\"left\">{{html .Synopsis}}</td>\n"
    "</tr>\n"
    "{{end}}\n"
    "</table>\n"
    "</p>\n"
    "{{end}}";

// Matches come from different places in the tree, so each row shows the full path and has no
// indent cells, where the list form shows the bare name indented by depth.
const char* const findHTMLBody =
    "<p>\n"
    "<table class=\"layout\">\n"
    "<tr>\n"
    "<th align=\"left\">Best</th>\n"
    "<td width=\"25\">&nbsp;</td>\n"
    "<th align=\"left\">Synopsis</th>\n"
    "</tr>\n"
    "{{with .Best}}\n"
    "<tr>\n"
    "<td align=\"left\"><a href=\"{{html .Path}}\">{{html .Path}}</a></td>\n"
    "<td></td>\n"
    "<td align=\"left\">{{html .Synopsis}}</td>\n"
    "</tr>\n"
    "{{end}}\n"
    "{{with .Dirs}}\n"
    "<tr>\n"
    "<th align=\"left\">Match</th>\n"
    "<td width=\"25\">&nbsp;</td>\n"
    "<th align=\"left\">Synopsis</th>\n"
    "</tr>\n"
    "{{range .List}}\n"
    "<tr>\n"
    "<td align=\"left\"><a href=\"{{html .Path}}\">{{html .Path}}</a></td>\n"
    "<td></td>\n"
    "<td align=\"left\">{{html .Synopsis}}</td>\n"
    "</tr>\n"
    "{{end}}\n"
    "</table>\n"
    "</p>\n"
    "{{end}}";

// The head and body are joined before parsing, so they form a single template with one set of
// functions.
std::string listHTML() { return std::string(htmlHead) + listHTMLBody; }
std::string findHTML() { return std::string(htmlHead) + findHTMLBody; }

// The template reads fields by the names given here, not from the C++ struct. A field used in a
// template text must be added under exactly that name.
tmpl::Value entryValue(const DirEntry& e) {
  auto s = std::make_shared<tmpl::Struct>("*main.DirEntry");
  s->add("Depth", e.Depth).add("Height", e.Height).add("Path", e.Path).add("Name", e.Name).add("Synopsis",
                                                                                              e.Synopsis);
  return tmpl::record(s);
}

// Turns the search result into the value tree the templates walk. Best and Dirs are added even
// when missing, as typed nil values, so {{with .Best}} and {{with .Dirs}} find the field and skip
// their block.
tmpl::Value infoValue(const Info& info) {
  auto s = std::make_shared<tmpl::Struct>("*main.Info");
  s->add("Find", info.Find);
  s->add("Best", info.Best ? entryValue(*info.Best) : tmpl::Value::nil("*main.DirEntry"));
  if (info.Dirs) {
    auto d = std::make_shared<tmpl::Struct>("*main.DirList");
    std::vector<tmpl::Value> items;
    // Each entry is converted to a value of its own in the order of the list, and that order is
    // the one printed.
    for (const DirEntry& e : info.Dirs->List) items.push_back(entryValue(e));
    d->add("MaxHeight", info.Dirs->MaxHeight).add("List", tmpl::Value::list(std::move(items), "[]main.DirEntry"));
    s->add("Dirs", tmpl::record(d));
  } else {
    s->add("Dirs", tmpl::Value::nil("*main.DirList"));
  }
  return tmpl::record(s);
}


// Functions the templates can call besides the engine's own. "repeat" writes the indent cells of
// the HTML list, one for each level of Depth: a depth of 2 gives two empty cells before the name.
tmpl::FuncMap fmap() {
  tmpl::FuncMap funcs;
  funcs["repeat"] = tmpl::Func{[](tmpl::Args a) -> base::Result<tmpl::Value> {
                                 if (a[0].kind() != tmpl::Kind::String || a[1].kind() != tmpl::Kind::Int)
                                   return base::Error("repeat: wrong argument types");
                                 int64_t n = a[1].asInt();
                                 // Must come before the cast below: a negative count turned into
                                 // size_t would become a huge one. Zero is fine and gives an empty
                                 // string.
                                 if (n < 0) return base::Error("strings: negative Repeat count");
                                 return tmpl::Value(base::repeat(a[0].asString(), static_cast<size_t>(n)));
                               },
                               2, 2, "func(string, int) string", {tmpl::Kind::String, tmpl::Kind::Int}};
  std::string dashboard = dashboardURL();
  // The lambda holds its own copy of the string, since it is called after fmap has returned and
  // the local is gone.
  funcs["dashboard"] = tmpl::Func{[dashboard](tmpl::Args) -> base::Result<tmpl::Value> {
                                    return tmpl::Value(dashboard);
                                  },
                                  0, 0, "func() string", {}};
  return funcs;
}

// The functions are added before Parse because the texts name them. A parse error is fatal, while
// an error during execution is only logged and the text rendered so far is still returned.
std::string GetPkgList(const Info& info, const std::string& name, const std::string& templateData) {
  tmpl::Template t(name);
  t.Funcs(fmap());
  if (base::Error err = t.Parse(templateData)) base::fatal(err.message());
  std::string out;
  if (base::Error err = t.Execute(out, infoValue(info))) base::logLine("pkglist.Execute: " + err.message());
  return out;
}

// A GOROOT from the environment wins over the default fixed at build time. Cleaning gives the path
// one spelling, so a trailing slash in the variable makes no difference.
std::string goroot() {
  std::string root = base::getenv("GOROOT");
  if (root.empty()) root = KORVANA_DEFAULT_GOROOT;
  return base::filepath::clean(root);
}

// Any mode other than "html" or "lite" gives the text form, so a misspelt mode is not reported.
// All three texts are built by the caller before one is picked.
std::string pickTemplate(std::string text, std::string lite, std::string html) {
  if (docViewMode == "html") return html;
  if (docViewMode == "lite") return lite;
  return text;
}

}  // namespace

void registerDocViewFlags(base::FlagSet& flags) {
  flags.stringVar(&docViewFind, "find", "", "find package list, :pkg flag is best match");
  flags.stringVar(&docViewList, "list", "", "Print go packages list [pkg|cmd]");
  flags.stringVar(&docViewMode, "mode", "text", "Print mode [text|html|lite]");
}

// Needs at least one of -list and -find. If both are given, -list is used and -find is ignored.
// Positional arguments are not looked at.
void runDocView(Command& cmd, const std::vector<std::string>&) {
  if (docViewFind.empty() && docViewList.empty()) cmd.Usage();
  const std::string root = goroot();
  // Stays empty when the lookup gives no result. That differs from a result without entries, which
  // is still rendered through the template.
  std::optional<Info> info;
  std::string templateData;
  if (!docViewList.empty()) {
    info = docsearch::ListInfo(root, docViewList);
    templateData = pickTemplate(listText, listLite, listHTML());
  } else {
    info = docsearch::FindInfo(docsearch::NewSourceDir(root), docViewFind);
    templateData = pickTemplate(findText, findLite, findHTML());
  }
  // Callers see "<error>" on standard error and status 3, with nothing written to standard output
  // by this handler. The exit also guards the dereference of info below.
  if (!info) {
    base::writeStderr("<error>\n");
    base::setExitStatus(3);
    base::exit();
  }
  base::out().write(GetPkgList(*info, docViewMode, templateData));
}

}  // namespace korvana
