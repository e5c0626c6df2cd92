#include "tmpl/node.h"

#include "tmpl/utf.h"

namespace tmpl {

namespace {

void write(std::string& out, const Node* n);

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
