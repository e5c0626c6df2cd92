/*
 * Parses the two forms of build constraint line into one tree, then evaluates or prints it. The
 * tree is a flat vector of nodes that refer to their operands by index. parseConstraint chooses
 * the syntax: a //go:build expression goes through ExprParser, which can fail, and a +build line
 * through parsePlusBuildExpr, which turns malformed terms into tags instead. Both add nodes
 * through addNode, operands before the node that joins them, and leave the top index in root. A
 * root of -1 stands for no expression, which evaluates to false and prints as nothing.
 */
#include "gobuild/constraint.h"

#include "base/strings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace gobuild {

namespace {

bool isTagRune(base::rune r) {
  return base::unicode::isLetter(r) || base::unicode::isDigit(r) || r == '_' || r == '.';
}

// Deeper nesting than any real file uses; the limit keeps the recursive
// parser off the end of the stack.
constexpr int maxDepth = 1000;

bool splitGoBuild(std::string_view line, std::string_view* expr) {
  constexpr std::string_view prefix = "//go:build";
  if (!base::hasPrefix(line, prefix) || line.find('\n') != std::string_view::npos) return false;
  line = base::trimSpace(line).substr(prefix.size());
  std::string_view trim = base::trimSpace(line);
  // The line is already trimmed at its end, so a second trim shortens it only if a blank follows
  // the prefix. "//go:builder" leaves "er", which does not shrink, and is refused.
  if (line.size() == trim.size() && !line.empty()) return false;
  *expr = trim;
  return true;
}

bool splitPlusBuild(std::string_view line, std::string_view* expr) {
  if (!base::hasPrefix(line, "//") || line.find('\n') != std::string_view::npos) return false;
  line = base::trimSpace(line.substr(2));
  if (!base::hasPrefix(line, "+build")) return false;
  line = line.substr(6);
  std::string_view trim = base::trimSpace(line);
  if (line.size() == trim.size() && !line.empty()) return false;
  *expr = trim;
  return true;
}

// Returns an index, not a pointer, because a later push_back may move the nodes. An operand of -1
// means there is none.
int addNode(Constraint& c, Constraint::Op op, int x, int y, std::string tag = {}) {
  c.nodes.push_back(Constraint::Node{op, x, y, std::move(tag)});
  return static_cast<int>(c.nodes.size()) - 1;
}

// Recursive descent over ||, &&, ! and parentheses; the first error wins.
class ExprParser {
 public:
  ExprParser(std::string_view s, Constraint& c) : s_(s), c_(c) {}

  int parse() {
    int x = parseOr();
    // parseOr stops at a token it cannot use, so a leftover one, like the ")" in "a )", is an
    // error.
    if (!failed() && !tok_.empty()) fail("unexpected token " + std::string(tok_));
    return x;
  }
  bool failed() const { return bool(err_); }
  const base::Error& error() const { return err_; }

 private:
  void fail(std::string msg) {
    if (!err_) err_ = base::Error(std::move(msg));
  }

  void lex() {
    isTag_ = false;
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) pos_++;
    if (pos_ >= s_.size()) {
      tok_ = {};
      return;
    }
    char c = s_[pos_];
    if (c == '(' || c == ')' || c == '!') {
      tok_ = s_.substr(pos_++, 1);
      return;
    }
    if (c == '&' || c == '|') {
      if (pos_ + 1 >= s_.size() || s_[pos_ + 1] != c) {
        // Emptying the token and jumping to the end of the text keeps the callers from reading on
        // after an error.
        fail(std::string("invalid syntax at ") + c);
        tok_ = {};
        pos_ = s_.size();
        return;
      }
      tok_ = s_.substr(pos_, 2);
      pos_ += 2;
      return;
    }
    size_t end = pos_;
    while (end < s_.size()) {
      auto [r, n] = base::utf8::decodeRune(s_, end);
      if (!isTagRune(r)) break;
      end += static_cast<size_t>(n);
    }
    if (end == pos_) {
      auto [r, n] = base::utf8::decodeRune(s_, pos_);
      // Decodes the whole character, so that the message does not show half of a multi-byte one.
      fail("invalid syntax at " + base::utf8::encode(r));
      tok_ = {};
      pos_ = s_.size();
      return;
    }
    tok_ = s_.substr(pos_, end - pos_);
    pos_ = end;
    isTag_ = true;
  }

  // Looser than parseAnd, and both group to the left: "a || b && c" becomes Or(a, And(b, c)).
  // After an error a node may hold -1 as an operand, but parseConstraint then returns the error
  // and drops the tree.
  int parseOr() {
    int x = parseAnd();
    while (!failed() && tok_ == "||") x = addNode(c_, Constraint::Op::Or, x, parseAnd());
    return x;
  }

  int parseAnd() {
    int x = parseNot();
    while (!failed() && tok_ == "&&") x = addNode(c_, Constraint::Op::And, x, parseNot());
    return x;
  }

  // On entry the current token is used up; on success tok_ holds the first token after the
  // operand, which parseAnd and parseOr then inspect. Each open parenthesis leads back here, so
  // counting here bounds the whole recursion, while operands side by side do not add up.
  int parseNot() {
    if (++depth_ > maxDepth) {
      fail("build expression too deeply nested");
      return -1;
    }
    lex();
    int x;
    if (tok_ == "!") {
      lex();
      // Only adjacent signs are refused: "!!a" fails, "!(!a)" parses.
      if (tok_ == "!") {
        fail("double negation not allowed");
        x = -1;
      } else {
        x = addNode(c_, Constraint::Op::Not, parseAtom(), -1);
      }
    } else {
      x = parseAtom();
    }
    depth_--;
    return x;
  }

  int parseAtom() {
    if (failed()) return -1;
    if (tok_ == "(") {
      int x = parseOr();
      if (failed()) {
        // Replaces the first error on purpose: in "(a &&" the operand is missing, but the open
        // parenthesis is what gets reported. fail would keep the older message.
        if (err_.message() == "unexpected end of expression") err_ = base::Error("missing close paren");
        return -1;
      }
      if (tok_ != ")") {
        fail("missing close paren");
        return -1;
      }
      lex();
      return x;
    }
    if (!isTag_) {
      if (tok_.empty()) fail("unexpected end of expression");
      else fail("unexpected token " + std::string(tok_));
      return -1;
    }
    int x = addNode(c_, Constraint::Op::Tag, -1, -1, std::string(tok_));
    lex();
    return x;
  }

  std::string_view s_;
  Constraint& c_;
  size_t pos_ = 0;
  std::string_view tok_;
  bool isTag_ = false;
  int depth_ = 0;
  base::Error err_;
};

// A // +build line: blanks separate alternatives, commas join terms, "!"
// negates one term. Malformed terms become the tag "ignore", which no
// build sets.
Constraint parsePlusBuildExpr(std::string_view text) {
  // "linux,386 !cgo" becomes Or(And(linux, 386), Not(cgo)). In what follows, z is the current
  // term, y the clause so far and x the line so far, with -1 for nothing yet.
  Constraint c;
  int x = -1;
  for (std::string_view clause : base::fields(text)) {
    int y = -1;
    size_t k = 0;
    while (true) {
      size_t comma = clause.find(',', k);
      std::string_view lit = clause.substr(k, comma == std::string_view::npos ? std::string_view::npos : comma - k);
      int z;
      if (base::hasPrefix(lit, "!!") || lit == "!") {
        z = addNode(c, Constraint::Op::Tag, -1, -1, "ignore");
      } else {
        bool neg = base::hasPrefix(lit, "!");
        if (neg) lit.remove_prefix(1);
        // An empty term, as after the comma in "a,", is no valid tag either and also becomes
        // "ignore".
        z = addNode(c, Constraint::Op::Tag, -1, -1, isValidTag(lit) ? std::string(lit) : "ignore");
        if (neg) z = addNode(c, Constraint::Op::Not, z, -1);
      }
      y = y < 0 ? z : addNode(c, Constraint::Op::And, y, z);
      if (comma == std::string_view::npos) break;
      k = comma + 1;
    }
    x = x < 0 ? y : addNode(c, Constraint::Op::Or, x, y);
  }
  // A line with no terms still gets a node, so root is never -1 here.
  if (x < 0) x = addNode(c, Constraint::Op::Tag, -1, -1, "ignore");
  c.root = x;
  return c;
}

}  // namespace

bool isValidTag(std::string_view word) {
  if (word.empty()) return false;
  for (size_t i = 0; i < word.size();) {
    auto [r, n] = base::utf8::decodeRune(word, i);
    if (!isTagRune(r)) return false;
    i += static_cast<size_t>(n);
  }
  return true;
}

bool isGoBuild(std::string_view line) {
  std::string_view expr;
  return splitGoBuild(line, &expr);
}

bool isPlusBuild(std::string_view line) {
  std::string_view expr;
  return splitPlusBuild(line, &expr);
}

base::Result<Constraint> parseConstraint(std::string_view line) {
  std::string_view text;
  if (splitGoBuild(line, &text)) {
    Constraint c;
    ExprParser p(text, c);
    int root = p.parse();
    if (p.failed()) return p.error();
    c.root = root;
    return c;
  }
  if (splitPlusBuild(line, &text)) return parsePlusBuildExpr(text);
  return base::Error("not a build constraint");
}

bool Constraint::eval(const std::function<bool(const std::string&)>& ok) const {
  return root >= 0 && evalNode(root, ok);
}

bool Constraint::evalNode(int n, const std::function<bool(const std::string&)>& ok) const {
  const Node& node = nodes[n];
  switch (node.op) {
    case Op::Tag:
      return ok(node.tag);
    case Op::Not:
      return !evalNode(node.x, ok);
    case Op::And: {
      // Both sides run before they are combined. With "evalNode(x) && evalNode(y)" a false left
      // side would hide the tags on the right from a predicate that collects them, as the one in
      // Context::shouldBuild does.
      bool a = evalNode(node.x, ok);
      bool b = evalNode(node.y, ok);
      return a && b;
    }
    case Op::Or: {
      bool a = evalNode(node.x, ok);
      bool b = evalNode(node.y, ok);
      return a || b;
    }
  }
  return false;
}

std::string Constraint::String() const { return root < 0 ? std::string() : nodeString(root); }

std::string Constraint::nodeString(int n) const {
  const Node& node = nodes[n];
  // Puts parentheses around an And or Or operand unless it has the operator given as unless. An
  // And inside an Or gets them too, though precedence does not need it: "a || (b && c)". Not
  // passes Tag, which matches neither, so both are wrapped.
  auto wrapped = [&](int k, Op unless) {
    Op op = nodes[k].op;
    if (op == Op::And || op == Op::Or) {
      if (op != unless) return "(" + nodeString(k) + ")";
    }
    return nodeString(k);
  };
  switch (node.op) {
    case Op::Tag:
      return node.tag;
    case Op::Not:
      return "!" + wrapped(node.x, Op::Tag);
    case Op::And:
      return wrapped(node.x, Op::And) + " && " + wrapped(node.y, Op::And);
    case Op::Or:
      return wrapped(node.x, Op::Or) + " || " + wrapped(node.y, Op::Or);
  }
  return {};
}

}  // namespace gobuild
