// The outline records of a package view, and the parsing of the files they
// come from.
#include "outline/view.h"

#include "outline/parse.h"
#include "outline/type_text.h"

namespace outline {

using namespace gosrc;

// Records refer to files by index in this table, so entries may be appended while records are
// written, but not removed or reordered.
std::vector<std::string> AllFiles;

namespace {

void appendInt(std::string& w, int n) { w += std::to_string(n); }

// "level,tag,name,position" without the line end.
void itemRecord(std::string& w, int level, std::string_view tag, std::string_view name,
                std::string_view pos) {
  // The line is left open because callers may add '@' and a type text before ending it, as in
  // "2,v,count,0:12:5@int".
  appendInt(w, level);
  w += ',';
  w += tag;
  w += ',';
  w += name;
  w += ',';
  w += pos;
}

// Folders have no position field, and this record ends its own line: "1,+m,Imports".
void folderRecord(std::string& w, int level, std::string_view tag, std::string_view label) {
  appendInt(w, level);
  w += ',';
  w += tag;
  w += ',';
  w += label;
  w += '\n';
}

}  // namespace

// The name is matched exactly, and the first match wins, so a file listed twice is referred to by
// its lower index.
int posFileIndex(const Position& p) {
  for (size_t i = 0; i < AllFiles.size(); i++)
    if (AllFiles[i] == p.filename) return static_cast<int>(i);
  // A name not yet in the table gets the next index. NewFilePackageSource does not fill the table,
  // so its file is entered here when the first position is written.
  AllFiles.push_back(p.filename);
  return static_cast<int>(AllFiles.size()) - 1;
}

std::string posText(const FileSet& fset, Pos p) {
  Position position = fset.position(p);
  std::string s = std::to_string(posFileIndex(position));
  s += ':';
  s += std::to_string(position.line);
  s += ':';
  s += std::to_string(position.column);
  return s;
}

void PackageView::PrintTree(std::string& w) { PrintPackage(w, 0); }

void PackageView::PrintPackage(std::string& w, int level) {
  PrintHeader(w, level);
  // The header stays at the given level and everything else goes one deeper. Groups that write a
  // folder record move their own items down once more, on their own copy of level.
  level++;
  PrintImports(w, level, "mm", "+m");
  PrintVars(w, pdoc.Vars, level, "v", "+v");
  PrintVars(w, pdoc.Consts, level, "c", "+c");
  PrintFuncs(w, level, "+f");
  PrintTypes(w, pdoc.Types, level);
}

void PackageView::PrintHeader(std::string& w, int level) {
  folderRecord(w, level, "p", pdoc.PackageName);
}

void PackageView::PrintImports(std::string& w, int level, std::string_view tag,
                               std::string_view tag_folder) {
  // An empty tag_folder means no folder record, and the items then stay at the level passed in.
  // PrintVars and PrintFuncs follow the same convention.
  if (!tag_folder.empty() && !pdoc.Imports.empty()) {
    folderRecord(w, level, tag_folder, "Imports");
    level++;
  }
  for (const std::string& path : pdoc.Imports) {
    // The tree keeps the path as the source literal with its quotes, while pdoc.Imports has the
    // bare path, so quotes are added before comparing.
    std::string quoted = "\"" + path + "\"";
    std::string positions;
    // One record covers a path in all files, with the positions joined by ';': "fmt" imported by
    // two files gives "2,mm,fmt,0:3:8;1:5:2".
    for (const auto& [name, file] : pkg->files) {
      for (const ImportSpec* spec : file->imports) {
        if (spec->path == nullptr || spec->path->value != quoted) continue;
        if (!positions.empty()) positions += ';';
        // A renamed import is located at its name, other imports at the path.
        positions += pos(spec->name != nullptr ? spec->name->namePos : spec->path->valuePos);
      }
    }
    itemRecord(w, level, tag, path, positions);
    w += '\n';
  }
}

void PackageView::PrintVars(std::string& w, const std::vector<godoc::ValueDoc>& values, int level,
                            std::string_view tag, std::string_view tag_folder) {
  if (!tag_folder.empty() && !values.empty()) {
    folderRecord(w, level, tag_folder, tag_folder == "+v" ? "Variables" : "Constants");
    level++;
  }
  for (const godoc::ValueDoc& v : values) {
    for (const Spec* s : v.Decl->specs) {
      auto* spec = as<ValueSpec>(s);
      if (spec == nullptr || spec->names.empty()) continue;
      // Names declared together share the position of the first.
      std::string p = pos(spec->names[0]->namePos);
      std::string type;
      // Built once and reused for each name of the spec. A spec without a declared type, such as
      // "x = 1", gets no '@' part even when expr is set.
      if (expr && spec->type != nullptr) type = typeText(spec->type);
      for (const Ident* name : spec->names) {
        itemRecord(w, level, tag, name->name, p);
        if (expr && spec->type != nullptr) {
          w += '@';
          w += type;
        }
        w += '\n';
      }
    }
  }
}

void PackageView::PrintFuncs(std::string& w, int level, std::string_view tag_folder) {
  // Functions that the package doc has filed under a type count too, so the folder also appears
  // when there are no others.
  bool any = !pdoc.Funcs.empty();
  for (const godoc::TypeDoc& t : pdoc.Types) any = any || !t.Funcs.empty();
  if (!any) return;
  if (!tag_folder.empty()) {
    folderRecord(w, level, tag_folder, "Functions");
    level++;
  }
  // These functions are listed here and again beneath their type by PrintTypes, with the tag "tf"
  // in both places.
  for (const godoc::TypeDoc& t : pdoc.Types) printFuncsHelper(w, t.Funcs, level, "tf");
  printFuncsHelper(w, pdoc.Funcs, level, "f");
}

void PackageView::printFuncsHelper(std::string& w, const std::vector<godoc::FuncDoc>& funcs,
                                   int level, std::string_view tag) {
  for (const godoc::FuncDoc& f : funcs) {
    const FuncType* type = f.Decl->type;
    // Located at the "func" keyword when there is a type node, otherwise at the start of the
    // declaration.
    itemRecord(w, level, tag, f.Name, pos(type != nullptr ? type->func : f.Decl->pos()));
    if (expr) {
      w += '@';
      w += funcTypeText(type);
    }
    w += '\n';
  }
}

void PackageView::PrintTypes(std::string& w, const std::vector<godoc::TypeDoc>& types, int level) {
  for (const godoc::TypeDoc& t : types) {
    // Skipping a type drops its fields, methods, constants and variables from the outline; its
    // functions still appear in the Functions folder.
    if (t.Decl == nullptr || t.Type == nullptr) continue;
    // The tag comes from the expression the type is declared with: "i" for an interface, "s" for a
    // struct, "t" for everything else, including a name that itself stands for a struct.
    std::string_view tag = "t";
    if (is<InterfaceType>(t.Type->type)) {
      tag = "i";
    } else if (is<StructType>(t.Type->type)) {
      tag = "s";
    }
    // The position is that of the declaration's keyword, not of the type's name.
    itemRecord(w, level, tag, t.Type->name->name, pos(t.Decl->tokPos));
    w += '\n';
    PrintTypeFields(w, t.Decl, level + 1);
    printFuncsHelper(w, t.Funcs, level + 1, "tf");
    printFuncsHelper(w, t.Methods, level + 1, "tm");
    // The empty folder tag puts the constants directly beneath the type, beside its fields and
    // methods.
    PrintVars(w, t.Consts, level + 1, "c", "");
    PrintVars(w, t.Vars, level + 1, "v", "");
  }
}

void PackageView::PrintTypeFields(std::string& w, const GenDecl* decl, int level) {
  if (decl->specs.empty()) return;
  // Only the first spec is read, so a type's declaration is expected to hold that type there.
  auto* spec = as<TypeSpec>(decl->specs[0]);
  if (spec == nullptr) return;
  if (auto* st = as<StructType>(spec->type)) {
    if (st->fields == nullptr) return;
    for (const Field* f : st->fields->list) {
      if (f->names.empty()) continue;  // embedded
      // Struct fields carry their type text whether or not expr is set; the interface methods
      // below carry none. Unlike in PrintVars, each name has its own position.
      std::string type = typeText(f->type);
      for (const Ident* name : f->names) {
        itemRecord(w, level, "tv", name->name, pos(name->namePos));
        w += '@';
        w += type;
        w += '\n';
      }
    }
  } else if (auto* it = as<InterfaceType>(spec->type)) {
    if (it->methods == nullptr) return;
    for (const Field* f : it->methods->list) {
      if (f->names.empty()) continue;  // embedded interface or type set
      itemRecord(w, level, "tm", f->names[0]->name, pos(f->names[0]->namePos));
      w += '\n';
    }
  }
}

// The view borrows pkg and fset, and its documentation is built with the arena of fset, so both
// must outlive it unless ownedFset takes over the file set.
PackageView NewPackageView(Package* pkg, FileSet* fset, bool expr) {
  PackageView v;
  v.fset = fset;
  v.pkg = pkg;
  v.expr = expr;
  v.pdoc = godoc::NewPackageDoc(pkg, pkg->name, true, fset->arena());
  return v;
}

namespace {

// The package of that name, made when it is new.
Package* packageFor(FileSet& fset, ParsedFiles& parsed, std::string_view name) {
  for (Package* p : parsed.packages)
    if (p->name == name) return p;
  // The package is made in the arena of fset, so the pointers in ParsedFiles are good only while
  // that file set lives.
  Package* p = fset.arena().make<Package>();
  p->name = std::string(name);
  parsed.packages.push_back(p);
  return p;
}

}  // namespace

base::Result<ParsedFiles> ParseFiles(FileSet& fset, const std::vector<std::string>& filenames,
                                     unsigned mode) {
  ParsedFiles parsed;
  for (const std::string& name : filenames) {
    base::Result<ParsedFile> file = parseFileForOutline(fset, name, nullptr, mode);
    if (!file.ok()) return file.error();
    // Files whose package clause did not parse have the name "" and are grouped together under it.
    // Their syntax errors are not passed on from here.
    Package* pkg = packageFor(fset, parsed, file->packageName);
    pkg->files[name] = file->file;
    parsed.filenames.push_back(name);
  }
  return parsed;
}

base::Error PrintFilesTree(const std::vector<std::string>& filenames, std::string& w, bool expr) {
  FileSet fset;
  base::Result<ParsedFiles> parsed = ParseFiles(fset, filenames, kParseAllErrors);
  if (!parsed.ok()) return parsed.error();
  // Must come before any tree is printed: the '@' lines list the files in this order, and the
  // positions index into it. A failed parse returns earlier, with w and AllFiles untouched.
  AllFiles = parsed->filenames;
  for (const std::string& name : AllFiles) {
    w += '@';
    w += name;
    w += '\n';
  }
  for (Package* pkg : parsed->packages) NewPackageView(pkg, &fset, expr).PrintTree(w);
  return {};
}

base::Result<PackageView> NewFilePackageSource(const std::string& filename, std::string_view src,
                                               bool expr) {
  // Kept on the heap so that its address survives moves of the view: v.fset still points to it
  // after ownership passes to ownedFset.
  auto fset = std::make_unique<FileSet>();
  base::Result<ParsedFile> file = parseFileForOutline(*fset, filename, &src, kParseDefault);
  if (!file.ok()) return file.error();
  // The partial tree is given up here, whereas PrintFilesTree outlines what it could parse.
  if (file->errors) return file->errors;
  Package* pkg = fset->arena().make<Package>();
  pkg->name = file->packageName;
  pkg->files[filename] = file->file;
  PackageView v = NewPackageView(pkg, fset.get(), expr);
  v.ownedFset = std::move(fset);
  return v;
}

}  // namespace outline
