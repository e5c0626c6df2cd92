// Build constraints: the //go:build line and the // +build lines of a file
// are kept in step, as gofmt 1.19 does: one //go:build line placed before
// the package clause, derived from the // +build lines if missing, and the
// // +build lines regenerated from it.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gosrc/printer_impl.h"
#include "gosrc/tabwriter.h"

namespace gosrc::printer_detail {

namespace {

// One node of a build constraint tree. tag is filled only for Tag; Not uses x alone, And and Or
// use x and y. Subtrees may be shared between an input tree and the result of pushNot, so a node
// must not be changed once built.
struct BExpr {
  enum Kind { Tag, Not, And, Or } kind;
  std::string tag;
  std::shared_ptr<BExpr> x, y;
};
using BPtr = std::shared_ptr<BExpr>;

BPtr tagExpr(std::string t) { return std::make_shared<BExpr>(BExpr{BExpr::Tag, std::move(t), {}, {}}); }
BPtr notExpr(BPtr x) { return std::make_shared<BExpr>(BExpr{BExpr::Not, "", std::move(x), {}}); }
BPtr andExpr(BPtr x, BPtr y) {
  return std::make_shared<BExpr>(BExpr{BExpr::And, "", std::move(x), std::move(y)});
}
BPtr orExpr(BPtr x, BPtr y) {
  return std::make_shared<BExpr>(BExpr{BExpr::Or, "", std::move(x), std::move(y)});
}

// Writes the tree in //go:build syntax. Nested operators of the same kind print flat, so a && (b
// && c) gives "a && b && c": the grouping is lost but the meaning is kept.
std::string exprString(const BPtr& e) {
  switch (e->kind) {
    case BExpr::Tag:
      return e->tag;
    case BExpr::Not: {
      std::string s = exprString(e->x);
      // A tag or another negation binds tightly enough without parentheses; !(a || b) would change
      // meaning without them.
      if (e->x->kind == BExpr::And || e->x->kind == BExpr::Or) s = "(" + s + ")";
      return "!" + s;
    }
    case BExpr::And: {
      // Operands that are || are parenthesized; so are && operands of ||
      // for readability.
      auto arg = [](const BPtr& a) {
        std::string s = exprString(a);
        return a->kind == BExpr::Or ? "(" + s + ")" : s;
      };
      return arg(e->x) + " && " + arg(e->y);
    }
    case BExpr::Or: {
      auto arg = [](const BPtr& a) {
        std::string s = exprString(a);
        return a->kind == BExpr::And ? "(" + s + ")" : s;
      };
      return arg(e->x) + " || " + arg(e->y);
    }
  }
  return "";
}

bool isTagChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Recursive descent over a //go:build expression: || below && below !.
class ExprParser {
 public:
  // s is only viewed, so its text must outlive the parser.
  explicit ExprParser(std::string_view s) : s_(s) {}

  BPtr parse() {
    BPtr x = orList();
    skip();
    // Leftover text is an error too: "a b" stops after a and yields nullptr.
    if (!ok_ || pos_ != s_.size()) return nullptr;
    return x;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) pos_++;
  }
  // Blanks before the token are consumed even when the token does not match, which is harmless
  // because they carry no meaning between tokens.
  bool take(std::string_view t) {
    skip();
    if (s_.substr(pos_, t.size()) == t) {
      pos_ += t.size();
      return true;
    }
    return false;
  }
  // The grammar methods return a node even after an error and record the failure in ok_, so
  // callers can build on the result without null checks; parse then discards the tree.
  BPtr orList() {
    BPtr x = andList();
    while (ok_ && take("||")) x = orExpr(x, andList());
    return x;
  }
  BPtr andList() {
    BPtr x = notTerm();
    while (ok_ && take("&&")) x = andExpr(x, notTerm());
    return x;
  }
  BPtr notTerm() {
    if (take("!")) return notExpr(notTerm());
    return atom();
  }
  BPtr atom() {
    // Each open parenthesis nests one more atom call, so this bounds the recursion that deeply
    // nested parentheses cause.
    if (++depth_ > 1000) {
      ok_ = false;
      return tagExpr("");
    }
    if (take("(")) {
      BPtr x = orList();
      if (!take(")")) ok_ = false;
      depth_--;
      return x;
    }
    skip();
    size_t b = pos_;
    while (pos_ < s_.size() && isTagChar(s_[pos_])) pos_++;
    // No tag characters here means a missing operand, as in "a &&" or an empty expression.
    if (b == pos_) ok_ = false;
    depth_--;
    return tagExpr(std::string(s_.substr(b, pos_ - b)));
  }

  std::string_view s_;
  size_t pos_ = 0;
  bool ok_ = true;
  int depth_ = 0;
};

bool isValidTag(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!isTagChar(c)) return false;
  }
  return true;
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') i++;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

// Options are ORed, comma-separated terms ANDed, "!" negates; anything
// malformed means "ignore".
BPtr parsePlusBuild(std::string_view text) {
  // For example "linux,!cgo darwin" becomes (linux && !cgo) || darwin.
  BPtr x;
  for (std::string_view clause : fields(text)) {
    BPtr y;
    size_t start = 0;
    while (true) {
      size_t comma = clause.find(',', start);
      std::string_view lit =
          clause.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      BPtr z;
      // Tested before the single "!" is stripped, since a double negation or a bare "!" is
      // malformed as a whole and must not turn into !ignore.
      if (lit.substr(0, 2) == "!!" || lit == "!") {
        z = tagExpr("ignore");
      } else {
        bool neg = false;
        if (lit.substr(0, 1) == "!") {
          neg = true;
          lit.remove_prefix(1);
        }
        // An empty term, as after the comma in "a,", is not a valid tag either and becomes ignore.
        z = isValidTag(lit) ? tagExpr(std::string(lit)) : tagExpr("ignore");
        if (neg) z = notExpr(z);
      }
      y = y ? andExpr(y, z) : z;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    x = x ? orExpr(x, y) : y;
  }
  if (!x) x = tagExpr("ignore");
  return x;
}

// Either kind of build line, or nullptr when it does not parse.
BPtr parseConstraint(std::string_view line) {
  if (isGoBuildLine(line)) {
    return ExprParser(line.substr(std::string_view("//go:build").size())).parse();
  }
  if (isPlusBuildLine(line)) {
    // Skips the slashes, then whatever stands before "+build"; the search relies on
    // isPlusBuildLine having accepted the line.
    std::string_view rest = line.substr(2);
    size_t i = rest.find("+build");
    return parsePlusBuild(rest.substr(i + 6));
  }
  return nullptr;
}

// Negations pushed down to the tags.
BPtr pushNot(const BPtr& x, bool neg) {
  switch (x->kind) {
    case BExpr::Not:
      if (x->x->kind == BExpr::Tag && !neg) return x;
      return pushNot(x->x, !neg);
    case BExpr::Tag:
      return neg ? notExpr(x) : x;
    case BExpr::And: {
      BPtr a = pushNot(x->x, neg), b = pushNot(x->y, neg);
      if (neg) return orExpr(a, b);
      // The operands come back as the same pointers when nothing changed below, so the existing
      // node is reused.
      if (a == x->x && b == x->y) return x;
      return andExpr(a, b);
    }
    case BExpr::Or: {
      BPtr a = pushNot(x->x, neg), b = pushNot(x->y, neg);
      if (neg) return andExpr(a, b);
      if (a == x->x && b == x->y) return x;
      return orExpr(a, b);
    }
  }
  return x;
}

// Flattens a chain of op into its operands from left to right, whatever its grouping; a node of
// another kind is appended whole.
void splitOp(const BPtr& x, BExpr::Kind op, std::vector<BPtr>* out) {
  if (x->kind == op) {
    splitOp(x->x, op, out);
    splitOp(x->y, op, out);
    return;
  }
  out->push_back(x);
}

// The // +build lines for x: an AND of lines, each an OR of options, each
// an AND of tags; false when x has no such form.
bool plusBuildLines(const BPtr& x0, std::vector<std::string>* lines) {
  BPtr x = pushNot(x0, false);
  std::vector<std::vector<std::vector<BPtr>>> split;
  std::vector<BPtr> ors;
  splitOp(x, BExpr::And, &ors);
  for (const BPtr& o : ors) {
    std::vector<std::vector<BPtr>> ands;
    std::vector<BPtr> alts;
    splitOp(o, BExpr::Or, &alts);
    for (const BPtr& a : alts) {
      std::vector<BPtr> lits;
      splitOp(a, BExpr::And, &lits);
      for (const BPtr& l : lits) {
        if (l->kind != BExpr::Tag && l->kind != BExpr::Not) return false;
      }
      ands.push_back(lits);
    }
    split.push_back(ands);
  }
  // Without any OR, one line holds all the tags.
  size_t maxOr = 0;
  for (const auto& o : split) maxOr = std::max(maxOr, o.size());
  // a && b is first split into two lines of one option each; merging them gives the single line
  // "// +build a,b".
  if (maxOr == 1) {
    std::vector<BPtr> lits;
    for (const auto& o : split) lits.insert(lits.end(), o[0].begin(), o[0].end());
    split = {{lits}};
  }
  for (const auto& o : split) {
    std::string line = "// +build";
    for (const auto& a : o) {
      std::string clause;
      for (size_t i = 0; i < a.size(); i++) {
        if (i > 0) clause += ",";
        clause += exprString(a[i]);
      }
      line += " " + clause;
    }
    lines->push_back(line);
  }
  return true;
}

// Both bytes count as line ends in the printer's output, so every scan for a line's end must go
// through here.
bool isNL(char c) { return c == '\n' || c == '\f'; }

// The view includes the line end and points into out, so it is valid only until out changes.
std::string_view lineAt(const std::string& out, size_t start) {
  size_t pos = start;
  while (pos < out.size() && !isNL(out[pos])) pos++;
  if (pos < out.size()) pos++;
  return std::string_view(out).substr(start, pos - start);
}

// Returns the comment without its surrounding Escape bytes or line end, ready for parseConstraint.
std::string commentTextAt(const std::string& out, size_t start) {
  if (start < out.size() && out[start] == TabWriter::Escape) start++;
  size_t pos = start;
  while (pos < out.size() && out[pos] != TabWriter::Escape && !isNL(out[pos])) pos++;
  return out.substr(start, pos - start);
}

// Appends whole lines without making a doubled blank line.
void appendLines(std::string& x, std::string_view y) {
  // A leading line end is dropped when x is empty, because the caller puts a block ending in a
  // blank line before it, or when x already ends in a blank line: "a\n\n" plus "\nb\n" gives
  // "a\n\nb\n".
  if (!y.empty() && isNL(y[0]) &&
      (x.empty() || (x.size() >= 2 && isNL(x[x.size() - 1]) && isNL(x[x.size() - 2])))) {
    y.remove_prefix(1);
  }
  x.append(y);
}

}  // namespace

// goBuild and plusBuild hold offsets into out where build comments start. They refer to out as
// passed in, so out is not modified until the new text is complete.
void fixGoBuildLines(std::string& out, const std::vector<size_t>& goBuild,
                     const std::vector<size_t>& plusBuild) {
  if (goBuild.empty() && plusBuild.empty()) return;
  // The latest place for the block: after the last blank line of the
  // leading run of comments and blank lines.
  size_t insert = 0;
  for (size_t pos = 0;;) {
    bool blank = true;
    while (pos < out.size() && (out[pos] == ' ' || out[pos] == '\t')) pos++;
    if (pos + 3 < out.size() && out[pos] == TabWriter::Escape && out[pos + 1] == '/' &&
        out[pos + 2] == '/') {
      blank = false;
      while (pos < out.size() && !isNL(out[pos])) pos++;
    }
    if (pos >= out.size() || !isNL(out[pos])) break;
    pos++;
    // Moves only past blank lines, so a comment directly above the package clause stays attached
    // to it and the block lands before that comment.
    if (blank) insert = pos;
  }
  // An existing build line further up is as good a place.
  if (!goBuild.empty() && goBuild[0] < insert) {
    insert = goBuild[0];
  } else if (!plusBuild.empty() && plusBuild[0] < insert) {
    insert = plusBuild[0];
  }

  BPtr x;
  if (goBuild.empty()) {
    for (size_t pos : plusBuild) {
      BPtr y = parseConstraint(commentTextAt(out, pos));
      if (!y) {
        x = nullptr;
        break;
      }
      // Separate +build lines must all hold, hence the &&.
      x = x ? andExpr(x, y) : y;
    }
  } else if (goBuild.size() == 1) {
    // A single //go:build line decides alone, and the +build lines are rebuilt from it whatever
    // they said. With several, x stays null and all are kept as written.
    x = parseConstraint(commentTextAt(out, goBuild[0]));
  }

  std::string block;
  if (!x) {
    // No usable expression: keep the lines as they are, only moved.
    for (size_t pos : goBuild) block.append(lineAt(out, pos));
    for (size_t pos : plusBuild) block.append(lineAt(out, pos));
  } else {
    block += TabWriter::Escape;
    block += "//go:build " + exprString(x);
    block += TabWriter::Escape;
    block += '\n';
    if (!plusBuild.empty()) {
      std::vector<std::string> lines;
      if (!plusBuildLines(x, &lines)) lines = {"// +build error: expression too complex for // +build lines"};
      for (const std::string& l : lines) {
        block += TabWriter::Escape;
        block += l;
        block += TabWriter::Escape;
        block += '\n';
      }
    }
  }
  // The blank line keeps the block apart from a comment that follows, such as the package's
  // documentation.
  block += '\n';

  std::vector<size_t> toDelete(goBuild);
  toDelete.insert(toDelete.end(), plusBuild.begin(), plusBuild.end());
  // The two lists are merged into ascending order because the loop below copies the text between
  // build lines in one forward pass.
  std::sort(toDelete.begin(), toDelete.end());
  std::string after;
  size_t start = insert;
  for (size_t end : toDelete) {
    if (end < start) continue;
    appendLines(after, std::string_view(out).substr(start, end - start));
    // Resumes after the whole build line, its line end included, so no empty line is left in its
    // place.
    start = end + lineAt(out, end).size();
  }
  appendLines(after, std::string_view(out).substr(std::min(start, out.size())));
  if (after.size() >= 2 && isNL(after[after.size() - 1]) && isNL(after[after.size() - 2])) {
    after.pop_back();
  }
  // Truncating comes last: block and after are already copies, while the views they were made from
  // pointed into out.
  out.resize(insert);
  out += block;
  out += after;
}

}  // namespace gosrc::printer_detail
