/*
 * Files parsed trees under names in a shared set, renders them, and measures how deeply they nest.
 * Parse passes each tree it gets to AddParseTree, where associate decides whether the name takes
 * the new tree; Execute and ExecuteTemplate render what was filed. Functions, release, missing-key
 * choice and the name table sit in the set, so a change through one template reaches the others,
 * while delimiters belong to a single template. Functions must be added before Parse, which checks
 * names against them.
 */
#include "tmpl/template.h"

#include <algorithm>

#include "tmpl/parse.h"
#include "tmpl/utf.h"

namespace tmpl {

// ownedSet_ is declared before set_, so it is already filled when set_ takes its pointer. The name
// is not entered in byName here, so Lookup misses this template until a tree is filed.
Template::Template(std::string name)
    : name_(std::move(name)), ownedSet_(std::make_unique<TemplateSet>()), set_(ownedSet_.get()) {}

Template* Template::New(std::string name) {
  auto t = std::unique_ptr<Template>(new Template(std::move(name), set_));
  t->left_ = left_;
  t->right_ = right_;
  Template* raw = t.get();
  // Moving the unique_ptr leaves raw valid. byName is untouched: associate enters the name later.
  set_->owned.push_back(std::move(t));
  return raw;
}

Template& Template::Funcs(const FuncMap& funcs) {
  for (const auto& [k, v] : funcs) set_->funcs[k] = v;
  return *this;
}

Template& Template::Delims(std::string left, std::string right) {
  left_ = std::move(left);
  right_ = std::move(right);
  return *this;
}

Template& Template::Release(int minor) {
  set_->release = minor;
  return *this;
}

bool Template::Option(std::string_view opt) {
  // Both spellings select Invalid; an unknown option leaves the setting as it was.
  if (opt == "missingkey=default" || opt == "missingkey=invalid") {
    set_->missingKey = MissingKey::Invalid;
  } else if (opt == "missingkey=zero") {
    set_->missingKey = MissingKey::Zero;
  } else if (opt == "missingkey=error") {
    set_->missingKey = MissingKey::Error;
  } else {
    return false;
  }
  return true;
}

bool Template::associate(Template* t, Tree* tree) {
  auto it = set_->byName.find(t->name_);
  // Another template already holds this name with a tree, so an empty body must not take the name
  // over.
  if (it != set_->byName.end() && it->second != t && isEmptyTree(tree->root) && it->second->tree_) return false;
  // The same rule when t itself is registered: an empty tree does not displace its full body.
  if (it != set_->byName.end() && it->second == t && isEmptyTree(tree->root) && t->tree_ &&
      !isEmptyTree(t->tree_->root)) {
    return false;
  }
  set_->byName[t->name_] = t;
  return true;
}

Template* Template::AddParseTree(std::string name, std::unique_ptr<Tree> tree) {
  Tree* raw = tree.get();
  set_->trees.push_back(std::move(tree));
  Template* nt = this;
  if (name != name_) {
    auto it = set_->byName.find(name);
    nt = it != set_->byName.end() ? it->second : New(name);
  }
  // A refused tree is still used when nt has none, even if byName keeps pointing at another
  // template of that name.
  if (associate(nt, raw) || !nt->tree_) nt->tree_ = raw;
  return nt;
}

base::Error Template::Parse(std::string_view text) {
  auto shared = std::make_shared<const std::string>(text);
  ParseOptions opts;
  opts.leftDelim = left_.empty() ? std::string_view("{{") : std::string_view(left_);
  opts.rightDelim = right_.empty() ? std::string_view("}}") : std::string_view(right_);
  opts.release = set_->release;
  const TemplateSet* set = set_;
  opts.hasFunction = [set](std::string_view name) { return set->funcs.count(name) > 0 || isBuiltinFunc(name); };
  std::vector<std::unique_ptr<Tree>> trees;
  // Trees are filed only after the whole text has parsed, so a syntax error leaves names and
  // bodies as they were.
  if (auto err = parse(name_, shared, opts, set_->arena, &trees)) return err;
  for (auto& t : trees) {
    // Copied first because the evaluation order of call arguments is unspecified: t could be moved
    // from before its name is read.
    std::string n = t->name;
    AddParseTree(std::move(n), std::move(t));
  }
  return base::Error();
}

base::Error Template::Execute(std::string& out, const Value& data) const { return execute(*this, out, data); }

base::Error Template::ExecuteTemplate(std::string& out, std::string_view name, const Value& data) const {
  Template* t = Lookup(name);
  if (!t) {
    return base::Error("template: no template " + quote(name) + " associated with template " + quote(name_));
  }
  return t->Execute(out, data);
}

namespace {

// Nesting depth of n, counting the depth of called templates; -1 for a
// call cycle or a bound past the shallow limit.
int nodeDepth(const Template& set, const Node* n, std::map<const Tree*, int>& memo, int budget);

int listDepth(const Template& set, const std::vector<Node*>& nodes, std::map<const Tree*, int>& memo, int budget) {
  int d = 0;
  for (const Node* c : nodes) {
    int k = nodeDepth(set, c, memo, budget);
    if (k < 0) return -1;
    d = std::max(d, k);
  }
  return d;
}

int pipeDepth(const Template& set, const PipeNode* p, std::map<const Tree*, int>& memo, int budget) {
  if (!p) return 0;
  int d = 0;
  for (const CommandNode* c : p->cmds) {
    int k = listDepth(set, c->args, memo, budget);
    if (k < 0) return -1;
    d = std::max(d, k);
  }
  return d;
}

int treeDepth(const Template& set, const Tree* t, std::map<const Tree*, int>& memo, int budget) {
  if (!t || !t->root) return 0;
  auto it = memo.find(t);
  if (it != memo.end()) return it->second;  // -1 while being computed: a cycle
  // Marks t as in progress, so a call back to it yields -1, which spreads up to recursionBound.
  // Otherwise the finished depth replaces the mark, and a template called from several places is
  // walked once.
  memo[t] = -1;
  int d = nodeDepth(set, t->root, memo, budget);
  memo[t] = d;
  return d;
}

int nodeDepth(const Template& set, const Node* n, std::map<const Tree*, int>& memo, int budget) {
  if (budget <= 0) return -1;
  int inner = 0;
  switch (n->type) {
    case NodeType::List: inner = listDepth(set, static_cast<const ListNode*>(n)->nodes, memo, budget - 1); break;
    case NodeType::Action: inner = pipeDepth(set, static_cast<const ActionNode*>(n)->pipe, memo, budget - 1); break;
    case NodeType::Pipe: inner = pipeDepth(set, static_cast<const PipeNode*>(n), memo, budget - 1); break;
    case NodeType::Chain: inner = nodeDepth(set, static_cast<const ChainNode*>(n)->node, memo, budget - 1); break;
    case NodeType::If:
    case NodeType::Range:
    case NodeType::With: {
      auto b = static_cast<const BranchNode*>(n);
      int p = pipeDepth(set, b->pipe, memo, budget - 1);
      int l = nodeDepth(set, b->list, memo, budget - 1);
      int e = b->elseList ? nodeDepth(set, b->elseList, memo, budget - 1) : 0;
      inner = (p < 0 || l < 0 || e < 0) ? -1 : std::max({p, l, e});
      break;
    }
    case NodeType::Template: {
      auto t = static_cast<const TemplateNode*>(n);
      int p = pipeDepth(set, t->pipe, memo, budget - 1);
      const Template* callee = set.Lookup(t->name);
      int c = callee ? treeDepth(set, callee->tree(), memo, budget - 1) : 0;
      inner = (p < 0 || c < 0) ? -1 : std::max(p, c);
      break;
    }
    default: break;
  }
  // Also tests depths taken from memo, which may have been measured under a larger budget.
  if (inner < 0 || inner + 1 >= budget) return -1;
  return inner + 1;
}

}  // namespace

int recursionBound(const Template& t) {
  std::map<const Tree*, int> memo;
  // Each level of nesting costs a few frames of the walk.
  int d = treeDepth(t, t.tree(), memo, 64);
  // For a body of just {{.}} the dot gives 1, the action 2 and the root list 3, so the result is
  // 9. Starting from 64, the deepest accepted tree is 63, giving 189.
  return d < 0 ? -1 : d * 3;
}

Template* Template::Lookup(std::string_view name) const {
  auto it = set_->byName.find(name);
  return it == set_->byName.end() ? nullptr : it->second;
}

std::vector<Template*> Template::Templates() const {
  std::vector<Template*> out;
  for (const auto& [n, t] : set_->byName) out.push_back(t);
  return out;
}

std::string Template::DefinedTemplates() const {
  std::string out;
  for (const auto& [n, t] : set_->byName) {
    if (!t->tree_) continue;
    out += out.empty() ? "; defined templates are: " : ", ";
    out += quote(n);
  }
  return out;
}

}  // namespace tmpl
