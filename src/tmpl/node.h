// The parse tree of a template. Nodes are plain data owned by the tree's
// arena and never freed before it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tmpl {

enum class NodeType {
  Text, Action, Bool, Chain, Command, Dot, Field, Identifier, If, List, Nil, Number, Pipe, Range,
  String, Template, Variable, With, Comment, Break, Continue,
  End, Else,  // transient, only while parsing
};

class Tree;

struct Node {
  Node(NodeType t, size_t p) : type(t), pos(p) {}
  virtual ~Node() = default;
  NodeType type;
  size_t pos;
  Tree* tree = nullptr;
};

struct ListNode : Node {
  explicit ListNode(size_t p) : Node(NodeType::List, p) {}
  std::vector<Node*> nodes;
};

struct TextNode : Node {
  TextNode(size_t p, std::string t) : Node(NodeType::Text, p), text(std::move(t)) {}
  std::string text;
};

struct CommentNode : Node {
  CommentNode(size_t p, std::string_view t) : Node(NodeType::Comment, p), text(t) {}
  std::string_view text;
};

struct VariableNode : Node {
  VariableNode(size_t p, std::vector<std::string> id) : Node(NodeType::Variable, p), ident(std::move(id)) {}
  std::vector<std::string> ident;  // "$x", then field names
};

struct CommandNode;

struct PipeNode : Node {
  PipeNode(size_t p, int l) : Node(NodeType::Pipe, p), line(l) {}
  int line;
  bool isAssign = false;
  std::vector<VariableNode*> decl;
  std::vector<CommandNode*> cmds;
};

struct ActionNode : Node {
  ActionNode(size_t p, int l, PipeNode* pp) : Node(NodeType::Action, p), line(l), pipe(pp) {}
  int line;
  PipeNode* pipe;
};

struct CommandNode : Node {
  explicit CommandNode(size_t p) : Node(NodeType::Command, p) {}
  std::vector<Node*> args;
};

struct IdentifierNode : Node {
  IdentifierNode(size_t p, std::string id) : Node(NodeType::Identifier, p), ident(std::move(id)) {}
  std::string ident;
};

struct DotNode : Node {
  explicit DotNode(size_t p) : Node(NodeType::Dot, p) {}
};

struct NilNode : Node {
  explicit NilNode(size_t p) : Node(NodeType::Nil, p) {}
};

struct FieldNode : Node {
  FieldNode(size_t p, std::vector<std::string> id) : Node(NodeType::Field, p), ident(std::move(id)) {}
  std::vector<std::string> ident;
};

struct ChainNode : Node {
  ChainNode(size_t p, Node* n) : Node(NodeType::Chain, p), node(n) {}
  Node* node;
  std::vector<std::string> field;
};

struct BoolNode : Node {
  BoolNode(size_t p, bool b) : Node(NodeType::Bool, p), value(b) {}
  bool value;
};

struct NumberNode : Node {
  NumberNode(size_t p, std::string_view t) : Node(NodeType::Number, p), text(t) {}
  bool isInt = false, isUint = false, isFloat = false;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string text;
};

struct StringNode : Node {
  StringNode(size_t p, std::string q, std::string t) : Node(NodeType::String, p), quoted(std::move(q)), text(std::move(t)) {}
  std::string quoted;
  std::string text;
};

struct EndNode : Node {
  explicit EndNode(size_t p) : Node(NodeType::End, p) {}
};

struct ElseNode : Node {
  ElseNode(size_t p, int l) : Node(NodeType::Else, p), line(l) {}
  int line;
};

// If, range and with share one shape.
struct BranchNode : Node {
  BranchNode(NodeType t, size_t p, int l, PipeNode* pp, ListNode* li, ListNode* el)
      : Node(t, p), line(l), pipe(pp), list(li), elseList(el) {}
  int line;
  PipeNode* pipe;
  ListNode* list;
  ListNode* elseList;
};

struct TemplateNode : Node {
  TemplateNode(size_t p, int l, std::string n, PipeNode* pp) : Node(NodeType::Template, p), line(l), name(std::move(n)), pipe(pp) {}
  int line;
  std::string name;
  PipeNode* pipe;
};

struct BreakNode : Node {
  BreakNode(NodeType t, size_t p, int l) : Node(t, p), line(l) {}
  int line;
};

// The nodes of one or more trees; freed all at once.
class Arena {
 public:
  template <typename T, typename... A>
  T* make(A&&... a) {
    auto p = std::make_unique<T>(std::forward<A>(a)...);
    T* raw = p.get();
    nodes_.push_back(std::move(p));
    return raw;
  }

 private:
  std::deque<std::unique_ptr<Node>> nodes_;
};

// One parsed template: its name, the name of the text it came from, that
// text (for error positions) and its root.
class Tree {
 public:
  std::string name;
  std::string parseName;
  std::shared_ptr<const std::string> text;
  ListNode* root = nullptr;
};

// The template notation of a node, as error messages quote it.
std::string nodeString(const Node* n);

// "name:line:col" of a node in its tree's text (col counts bytes from 0).
std::string errorLocation(const Node* n);

// A deep copy of a list into the arena, its nodes belonging to tree.
ListNode* copyList(const ListNode* list, Arena& arena, Tree* tree);

// A tree with only blank text, comments and nothing else.
bool isEmptyTree(const Node* n);

}  // namespace tmpl
