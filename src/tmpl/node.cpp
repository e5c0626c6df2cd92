/*
 * Walks parse trees to print a node back as template notation, to copy a subtree into an arena,
 * and to tell whether a tree holds more than blanks and comments. Each walk is a recursive switch
 * on the type tag followed by unchecked static_casts, so a node's tag must match its real struct.
 * nodeString() gathers what write() and its helpers append to one string. copyList(), copyNode()
 * and copyPipe() call one another and get their new nodes from fresh(), which also sets the owning
 * tree.
 */
#include "tmpl/node.h"

#include <algorithm>

#include "tmpl/utf.h"

namespace tmpl {

namespace {

void write(std::string& out, const Node* n);

// With leadingDot the names {"A", "B"} give ".A.B", as for a field. Without it {"$x", "A"} gives
// "$x.A", since the first name carries its own dollar.
void writeIdents(std::string& out, const std::vector<std::string>& id, bool leadingDot) {
  for (size_t i = 0; i < id.size(); i++) {
    if (leadingDot || i > 0) out += '.';
    out += id[i];
  }
}

void writePipe(std::string& out, const PipeNode* p) {
  for (size_t i = 0; i < p->decl.size(); i++) {
    if (i > 0) out += ", ";
    write(out, p->decl[i]);
  }
  if (!p->decl.empty()) out += p->isAssign ? " = " : " := ";
  for (size_t i = 0; i < p->cmds.size(); i++) {
    if (i > 0) out += " | ";
    write(out, p->cmds[i]);
  }
}

void writeBranch(std::string& out, const BranchNode* b, std::string_view name) {
  // Prints {{ and }} whatever delimiters the source used. An "else if" comes out in its long form,
  // {{else}}{{if x}}...{{end}}{{end}}, because the parser stores it as a nested branch in
  // elseList.
  out += "{{";
  out += name;
  out += ' ';
  writePipe(out, b->pipe);
  out += "}}";
  write(out, b->list);
  if (b->elseList) {
    out += "{{else}}";
    write(out, b->elseList);
  }
  out += "{{end}}";
}

void write(std::string& out, const Node* n) {
  switch (n->type) {
    case NodeType::Text: out += static_cast<const TextNode*>(n)->text; return;
    case NodeType::Comment:
      out += "{{";
      out += static_cast<const CommentNode*>(n)->text;
      out += "}}";
      return;
    case NodeType::Action:
      out += "{{";
      writePipe(out, static_cast<const ActionNode*>(n)->pipe);
      out += "}}";
      return;
    case NodeType::Pipe: writePipe(out, static_cast<const PipeNode*>(n)); return;
    case NodeType::Command: {
      auto c = static_cast<const CommandNode*>(n);
      for (size_t i = 0; i < c->args.size(); i++) {
        if (i > 0) out += ' ';
        // A pipe among the arguments was a parenthesized one. Without the parentheses "f (g x)"
        // would print as "f g x", a call with two arguments.
        if (c->args[i]->type == NodeType::Pipe) {
          out += '(';
          write(out, c->args[i]);
          out += ')';
        } else {
          write(out, c->args[i]);
        }
      }
      return;
    }
    case NodeType::Identifier: out += static_cast<const IdentifierNode*>(n)->ident; return;
    case NodeType::Variable: writeIdents(out, static_cast<const VariableNode*>(n)->ident, false); return;
    case NodeType::Dot: out += '.'; return;
    case NodeType::Nil: out += "nil"; return;
    case NodeType::Field: writeIdents(out, static_cast<const FieldNode*>(n)->ident, true); return;
    case NodeType::Chain: {
      auto c = static_cast<const ChainNode*>(n);
      if (c->node->type == NodeType::Pipe) {
        out += '(';
        write(out, c->node);
        out += ')';
      } else {
        write(out, c->node);
      }
      writeIdents(out, c->field, true);
      return;
    }
    case NodeType::Bool: out += static_cast<const BoolNode*>(n)->value ? "true" : "false"; return;
    case NodeType::Number: out += static_cast<const NumberNode*>(n)->text; return;
    case NodeType::String: out += static_cast<const StringNode*>(n)->quoted; return;
    case NodeType::List:
      for (const Node* c : static_cast<const ListNode*>(n)->nodes) write(out, c);
      return;
    case NodeType::If: writeBranch(out, static_cast<const BranchNode*>(n), "if"); return;
    case NodeType::Range: writeBranch(out, static_cast<const BranchNode*>(n), "range"); return;
    case NodeType::With: writeBranch(out, static_cast<const BranchNode*>(n), "with"); return;
    case NodeType::Template: {
      auto t = static_cast<const TemplateNode*>(n);
      out += "{{template ";
      // The node keeps just the unquoted name, so quotes are added again. A StringNode needs none
      // of this, as it stores its source spelling.
      out += quote(t->name);
      if (t->pipe) {
        out += ' ';
        writePipe(out, t->pipe);
      }
      out += "}}";
      return;
    }
    case NodeType::Break: out += "{{break}}"; return;
    case NodeType::Continue: out += "{{continue}}"; return;
    case NodeType::End: out += "{{end}}"; return;
    case NodeType::Else: out += "{{else}}"; return;
  }
}

}  // namespace

std::string nodeString(const Node* n) {
  std::string out;
  write(out, n);
  return out;
}

std::string errorLocation(const Node* n) {
  const Tree* t = n->tree;
  if (!t || !t->text) return "?";
  std::string_view text = std::string_view(*t->text).substr(0, std::min(n->pos, t->text->size()));
  size_t nl = text.rfind('\n');
  size_t col = nl == std::string_view::npos ? n->pos : n->pos - (nl + 1);
  int line = 1;
  for (char c : text) line += c == '\n';
  return t->parseName + ":" + std::to_string(line) + ":" + std::to_string(col);
}

namespace {

Node* copyNode(const Node* n, Arena& a, Tree* t);

template <typename T>
T* fresh(Arena& a, Tree* t, const T& src) {
  // Copies the struct member by member, so child pointers still lead into the source tree until
  // the caller replaces them. T has to be the node's real struct, or the copy would be sliced.
  T* c = a.make<T>(src);
  c->tree = t;
  return c;
}

PipeNode* copyPipe(const PipeNode* p, Arena& a, Tree* t) {
  // A template action without an argument has a null pipe, which stays null in the copy.
  if (!p) return nullptr;
  PipeNode* c = fresh(a, t, *p);
  for (auto& d : c->decl) d = static_cast<VariableNode*>(copyNode(d, a, t));
  for (auto& cmd : c->cmds) cmd = static_cast<CommandNode*>(copyNode(cmd, a, t));
  return c;
}

Node* copyNode(const Node* n, Arena& a, Tree* t) {
  switch (n->type) {
    case NodeType::List: return copyList(static_cast<const ListNode*>(n), a, t);
    case NodeType::Text: return fresh(a, t, *static_cast<const TextNode*>(n));
    // CommentNode holds a view, so the copy still points into the original source text, which must
    // outlive it.
    case NodeType::Comment: return fresh(a, t, *static_cast<const CommentNode*>(n));
    case NodeType::Variable: return fresh(a, t, *static_cast<const VariableNode*>(n));
    case NodeType::Pipe: return copyPipe(static_cast<const PipeNode*>(n), a, t);
    case NodeType::Action: {
      auto c = fresh(a, t, *static_cast<const ActionNode*>(n));
      c->pipe = copyPipe(c->pipe, a, t);
      return c;
    }
    case NodeType::Command: {
      auto c = fresh(a, t, *static_cast<const CommandNode*>(n));
      for (auto& arg : c->args) arg = copyNode(arg, a, t);
      return c;
    }
    case NodeType::Identifier: return fresh(a, t, *static_cast<const IdentifierNode*>(n));
    case NodeType::Dot: return fresh(a, t, *static_cast<const DotNode*>(n));
    case NodeType::Nil: return fresh(a, t, *static_cast<const NilNode*>(n));
    case NodeType::Field: return fresh(a, t, *static_cast<const FieldNode*>(n));
    case NodeType::Chain: {
      auto c = fresh(a, t, *static_cast<const ChainNode*>(n));
      c->node = copyNode(c->node, a, t);
      return c;
    }
    case NodeType::Bool: return fresh(a, t, *static_cast<const BoolNode*>(n));
    case NodeType::Number: return fresh(a, t, *static_cast<const NumberNode*>(n));
    case NodeType::String: return fresh(a, t, *static_cast<const StringNode*>(n));
    case NodeType::If:
    case NodeType::Range:
    case NodeType::With: {
      auto c = fresh(a, t, *static_cast<const BranchNode*>(n));
      c->pipe = copyPipe(c->pipe, a, t);
      c->list = copyList(c->list, a, t);
      // copyList() dereferences its argument, so a missing else part is tested for here. The main
      // list is taken to be present.
      c->elseList = c->elseList ? copyList(c->elseList, a, t) : nullptr;
      return c;
    }
    case NodeType::Template: {
      auto c = fresh(a, t, *static_cast<const TemplateNode*>(n));
      c->pipe = copyPipe(c->pipe, a, t);
      return c;
    }
    case NodeType::Break:
    case NodeType::Continue: return fresh(a, t, *static_cast<const BreakNode*>(n));
    case NodeType::End: return fresh(a, t, *static_cast<const EndNode*>(n));
    case NodeType::Else: return fresh(a, t, *static_cast<const ElseNode*>(n));
  }
  // The switch covers the whole enum; this is left for a tag outside it.
  return nullptr;
}

}  // namespace

// The list must not be null. Its vector is copied first, then the loop replaces the source
// pointers in place, keeping their order.
ListNode* copyList(const ListNode* list, Arena& arena, Tree* tree) {
  ListNode* c = fresh(arena, tree, *list);
  for (auto& n : c->nodes) n = copyNode(n, arena, tree);
  return c;
}

// A null root counts as empty, and a list is empty if its children are. An action, a branch or a
// template call makes the tree non-empty, even if it would produce no output. The parser uses this
// to choose between two trees of one name.
bool isEmptyTree(const Node* n) {
  if (!n) return true;
  switch (n->type) {
    case NodeType::Comment: return true;
    case NodeType::List:
      for (const Node* c : static_cast<const ListNode*>(n)->nodes) {
        if (!isEmptyTree(c)) return false;
      }
      return true;
    case NodeType::Text: {
      for (char c : static_cast<const TextNode*>(n)->text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace tmpl
