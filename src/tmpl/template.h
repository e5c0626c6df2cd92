// Text templates in Go's template notation: a set of named templates that
// share functions, parsed from texts and executed over values.
//
//   tmpl::Template t("top");
//   t.Funcs(funcs);                       // before Parse: names are checked
//   if (auto err = t.Parse(text)) ...;    // "template: top:1: ..."
//   std::string out;
//   if (auto err = t.Execute(out, data)) ...;
//
// Parse errors and execution errors read as Go's text/template words them.
// Templates may be executed again and from inside template functions.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "tmpl/node.h"
#include "tmpl/release.h"
#include "tmpl/value.h"

namespace tmpl {

enum class MissingKey { Invalid, Zero, Error };

class Template;

// What the templates of one set share.
struct TemplateSet {
  std::map<std::string, Template*, std::less<>> byName;
  FuncMap funcs;
  MissingKey missingKey = MissingKey::Invalid;
  // The Go release whose text/template the set follows.
  int release = release::inUse();
  Arena arena;
  std::deque<std::unique_ptr<Tree>> trees;
  std::deque<std::unique_ptr<Template>> owned;  // templates made by New
};

class Template {
 public:
  // A new set whose first template is this one; it owns the set, and the
  // templates made by New live as long as it does.
  explicit Template(std::string name);
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& name() const { return name_; }

  // A new template in the same set, with the same delimiters.
  Template* New(std::string name);

  // Adds functions to the set; they must be added before Parse uses them.
  Template& Funcs(const FuncMap& funcs);
  // Empty strings restore "{{" and "}}".
  Template& Delims(std::string left, std::string right);
  // "missingkey=default|invalid|zero|error"; false for an unknown option.
  bool Option(std::string_view opt);
  // Follows Go 1.<minor>'s text/template from now on (parsing and
  // execution); the Go root's release by default.
  Template& Release(int minor);
  int release() const { return set_->release; }

  // Parses text as the body of this template; defines and blocks add
  // templates to the set. An empty definition never replaces a full one.
  base::Error Parse(std::string_view text);

  // Renders this template over data, appending to out (what was written
  // before an error stays written).
  base::Error Execute(std::string& out, const Value& data) const;
  base::Error ExecuteTemplate(std::string& out, std::string_view name, const Value& data) const;

  // The template of that name in the set, or null.
  Template* Lookup(std::string_view name) const;
  std::vector<Template*> Templates() const;
  // "; defined templates are: "a", "b"" or "" (as in Go's error texts).
  std::string DefinedTemplates() const;

  // The parse tree (null before a successful Parse).
  Tree* tree() const { return tree_; }
  void setTree(Tree* t) { tree_ = t; }
  TemplateSet& set() const { return *set_; }

  // Files a tree under a name in this set (used by the HTML escaper for
  // the templates it derives); returns the template holding it.
  Template* AddParseTree(std::string name, std::unique_ptr<Tree> tree);

 private:
  Template(std::string name, TemplateSet* set) : name_(std::move(name)), set_(set) {}
  bool associate(Template* t, Tree* tree);

  std::string name_;
  // The first template owns the set; the others live as long as it does.
  std::unique_ptr<TemplateSet> ownedSet_;
  TemplateSet* set_;
  Tree* tree_ = nullptr;
  std::string left_, right_;
};

// An upper bound of the recursion that executing or escaping t does: the
// nesting of its tree and of the trees it calls; -1 when calls recurse.
int recursionBound(const Template& t);

// Executes tree-level templates; exposed for the HTML escaper.
base::Error execute(const Template& t, std::string& out, const Value& data);

// Go's names of the built-in functions, for parse-time checks.
bool isBuiltinFunc(std::string_view name);

}  // namespace tmpl
