/*
 * Parses go.mod and go.work text into ModFile and WorkFile records. The Lexer first turns the
 * whole text into lines of tokens; Parser::run then walks those lines, handles parenthesised
 * blocks and passes each entry to directive, which checks it and stores it in mod or work. The
 * first error ends the parse and carries the file name and line. The strict flag decides whether
 * unknown go.mod directives are errors or are skipped.
 */
#include "gobuild/module_file.h"

#include <algorithm>

#include "base/quote.h"
#include "base/strings.h"
#include "gobuild/module_escape.h"

namespace gobuild {

namespace {

// Quoted text has its own kind, so a quoted "(" is an argument and not punctuation, and a quoted
// verb can be refused.
enum class Tok { Word, String, LParen, RParen, LBrack, RBrack, Comma, Arrow };

struct Token {
  Tok kind;
  std::string text;  // a word as written, a string unquoted
};

struct Line {
  int number = 0;
  std::vector<Token> tokens;
  std::string comment;  // the trailing comment, without "//", trimmed
};

// Keeps a reference to the file name and a view of the text, so both must outlive it; the tokens
// it returns own their strings.
class Lexer {
 public:
  Lexer(const std::string& file, std::string_view text) : file_(file), text_(text) {}

  // All lines that hold tokens, and the comment lines that stand alone as
  // lines without tokens (so that a "Deprecated:" comment can be found).
  base::Result<std::vector<Line>> lines() {
    std::vector<Line> out;
    int number = 1;
    size_t i = 0;
    // The <= lets an empty final line through: text ending in a newline gives one last blank line,
    // and empty text gives a single one.
    while (i <= text_.size()) {
      size_t nl = text_.find('\n', i);
      size_t end = nl == std::string_view::npos ? text_.size() : nl;
      Line line;
      line.number = number;
      if (base::Error err = lexLine(text_.substr(i, end - i), line)) return err;
      // Blank lines are kept too, because run uses them to separate a comment from the directive
      // below it.
      out.push_back(std::move(line));
      if (nl == std::string_view::npos) break;
      i = nl + 1;
      number++;
    }
    return out;
  }

 private:
  base::Error fail(int line, const std::string& msg) const {
    return base::Error(file_ + ":" + std::to_string(line) + ": " + msg);
  }

  // Splits one line, testing for a comment and an arrow before single characters, strings and
  // words. A carriage return counts as a blank, so CRLF text gives the same tokens.
  base::Error lexLine(std::string_view s, Line& line) const {
    if (s.find('\0') != std::string_view::npos) return fail(line.number, "syntax error: unexpected NUL byte");
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        i++;
        continue;
      }
      // compare clips at the end of s, so a lone slash as the last character does not match.
      if (s.compare(i, 2, "//") == 0) {
        line.comment = std::string(base::trimSpace(s.substr(i + 2)));
        return {};
      }
      if (s.compare(i, 2, "=>") == 0) {
        line.tokens.push_back({Tok::Arrow, "=>"});
        i += 2;
        continue;
      }
      Tok single;
      if (c == '(') single = Tok::LParen;
      else if (c == ')') single = Tok::RParen;
      else if (c == '[') single = Tok::LBrack;
      else if (c == ']') single = Tok::RBrack;
      else if (c == ',') single = Tok::Comma;
      else single = Tok::Word;
      if (single != Tok::Word) {
        line.tokens.push_back({single, std::string(1, c)});
        i++;
        continue;
      }
      if (c == '"' || c == '`') {
        // Finds the closing quote, which must be on the same line. In a double-quoted string a
        // backslash skips the next character, so \" does not end it; a backquoted string has no
        // escapes.
        size_t j = i + 1;
        while (j < s.size() && s[j] != c) j += (c == '"' && s[j] == '\\' && j + 1 < s.size()) ? 2 : 1;
        if (j >= s.size()) return fail(line.number, "syntax error: unterminated quoted string");
        auto text = base::unquote(s.substr(i, j + 1 - i));
        if (!text.ok()) return fail(line.number, "syntax error: invalid quoted string " + std::string(s.substr(i, j + 1 - i)));
        line.tokens.push_back({Tok::String, *text});
        i = j + 1;
        continue;
      }
      // A word runs up to the next blank, punctuation, quote, // or =>, so a=>b gives three
      // tokens. The checks above have ruled all of these out at i, so the word has at least one
      // character and the loop advances.
      size_t j = i;
      while (j < s.size() && !base::containsAny(s.substr(j, 1), " \t\r()[],\"`") && s.compare(j, 2, "//") != 0 &&
             s.compare(j, 2, "=>") != 0)
        j++;
      line.tokens.push_back({Tok::Word, std::string(s.substr(i, j - i))});
      i = j;
    }
    return {};
  }

  const std::string& file_;
  std::string_view text_;
};

// More text may follow a semicolon, as in "indirect; reason", but a longer word such as indirectly
// does not count.
bool isIndirect(std::string_view comment) {
  return comment == "indirect" || base::hasPrefix(comment, "indirect;");
}

bool validGoVersion(std::string_view v) {
  // 1.N or 1.N.M, numbers without leading zeros; a release-candidate
  // suffix such as 1.21rc1 is accepted too.
  size_t i = 0;
  // Moves i past one run of digits. An empty run or a leading zero fails, though 0 alone passes.
  auto number = [&] {
    size_t start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') i++;
    return i > start && (i - start == 1 || v[start] != '0');
  };
  if (!number()) return false;
  for (int part = 0; part < 2 && i < v.size() && v[i] == '.'; part++) {
    i++;
    if (!number()) return false;
  }
  // A bare 1 is refused for lack of a dot.
  if (i == v.size()) return v.find('.') != std::string_view::npos;
  size_t letters = i;
  while (i < v.size() && v[i] >= 'a' && v[i] <= 'z') i++;
  if (i == letters) return false;
  // In 1.21rc1 the letters are rc and the last number is 1; 1.21rc fails because digits must
  // follow.
  return number() && i == v.size();
}

bool validModulePath(std::string_view p) {
  if (p.empty() || base::hasPrefix(p, "/") || base::hasSuffix(p, "/") || base::contains(p, "//")) return false;
  // The cast matters where char is signed: bytes of non-ASCII letters would otherwise be negative
  // and be refused like control characters.
  for (char c : p)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || c == '`') return false;
  return true;
}

// Serves a single parse: mod and work collect the results, and the checks for repeated statements
// look at what is already stored there. It refers to the file name without copying it.
class Parser {
 public:
  Parser(const std::string& file, bool strict, bool work) : file_(file), strict_(strict), work_(work) {}

  base::Error run(std::string_view text) {
    Lexer lexer(file_, text);
    auto lines = lexer.lines();
    if (!lines.ok()) return lines.error();
    std::string comments;  // the comment lines just above a directive
    const std::vector<Line>& ls = *lines;
    for (size_t i = 0; i < ls.size(); i++) {
      const Line& l = ls[i];
      // Comment lines gather until a directive takes them. A blank line or an empty // drops them,
      // so only comments directly above a directive reach it.
      if (l.tokens.empty()) {
        if (!l.comment.empty()) comments += l.comment + "\n";
        else comments.clear();
        continue;
      }
      const Token& verb = l.tokens[0];
      if (verb.kind != Tok::Word) return fail(l.number, "syntax error: unexpected " + quoteTok(verb));
      if (l.tokens.size() >= 2 && l.tokens[1].kind == Tok::LParen) {
        // A block: "verb (" then one entry per line, then ")".
        if (l.tokens.size() == 3 && l.tokens[2].kind == Tok::RParen) continue;  // verb ()
        if (l.tokens.size() > 2) return fail(l.number, "syntax error: unexpected " + quoteTok(l.tokens[2]));
        // Without strict, an unknown block is still read up to its closing parenthesis, and the
        // same test below skips its entries.
        if (!blockVerb(verb.text)) {
          if (base::Error err = unknown(l.number, verb.text)) return err;
        }
        size_t j = i + 1;
        for (; j < ls.size(); j++) {
          const Line& e = ls[j];
          if (e.tokens.empty()) continue;
          if (e.tokens[0].kind == Tok::RParen) {
            if (e.tokens.size() > 1) return fail(e.number, "syntax error: unexpected " + quoteTok(e.tokens[1]));
            break;
          }
          if (e.tokens[0].kind == Tok::LParen) return fail(e.number, "syntax error: unexpected (");
          if (!blockVerb(verb.text)) continue;
          // An entry in a block does not repeat the verb, so its arguments start at token 0; in a
          // single-line directive they start at 1.
          if (base::Error err = directive(verb.text, e, 0, "")) return err;
        }
        // j gets this far only if no closing parenthesis was found; the error names the line that
        // opened the block.
        if (j == ls.size()) return fail(l.number, "syntax error: unterminated " + verb.text + " block");
        // Resume at the closing line, which the loop's own i++ then steps past.
        i = j;
        comments.clear();
        continue;
      }
      // Parentheses are valid only as block marks. Brackets and commas pass here because retract
      // needs them; the other directives refuse them through words.
      for (size_t k = 1; k < l.tokens.size(); k++)
        if (l.tokens[k].kind == Tok::LParen || l.tokens[k].kind == Tok::RParen)
          return fail(l.number, "syntax error: unexpected " + quoteTok(l.tokens[k]));
      if (base::Error err = directive(verb.text, l, 1, comments)) return err;
      comments.clear();
    }
    return {};
  }

  // Only the record chosen by the work flag is filled; the other keeps its defaults.
  ModFile mod;
  WorkFile work;

 private:
  base::Error fail(int line, const std::string& msg) const {
    return base::Error(file_ + ":" + std::to_string(line) + ": " + msg);
  }

  static std::string quoteTok(const Token& t) { return t.kind == Tok::String ? base::quote(t.text) : t.text; }

  bool blockVerb(const std::string& verb) const {
    if (work_) return verb == "use" || verb == "replace";
    return verb == "require" || verb == "exclude" || verb == "replace" || verb == "retract";
  }

  // An empty Error tests as false, so without strict the caller simply carries on.
  base::Error unknown(int line, const std::string& verb) const {
    if (strict_) return fail(line, "unknown directive: " + verb);
    return {};
  }

  // The plain arguments of an entry (words and strings only).
  base::Result<std::vector<std::string>> words(const Line& l, size_t from) const {
    std::vector<std::string> out;
    for (size_t k = from; k < l.tokens.size(); k++) {
      const Token& t = l.tokens[k];
      if (t.kind != Tok::Word && t.kind != Tok::String)
        return fail(l.number, "syntax error: unexpected " + quoteTok(t));
      out.push_back(t.text);
    }
    return out;
  }

  base::Error checkModule(int line, const std::string& path) const {
    if (!validModulePath(path)) return fail(line, "malformed module path " + base::quote(path));
    return {};
  }

  // go.mod spells versions in full: v1.2.3, not the shorthand v1 or v1.2.
  static bool canonical(const std::string& v) {
    // Dots are counted only before the first - or +, since the suffix may have its own:
    // v1.2.3-rc.1 has two in its core and passes, while v1.2 has one and fails.
    std::string_view core = std::string_view(v).substr(0, v.find_first_of("-+"));
    return isSemver(v) && std::count(core.begin(), core.end(), '.') == 2;
  }

  base::Error checkVersion(int line, const std::string& path, const std::string& version) const {
    if (!canonical(version))
      return fail(line, path + "@" + version + ": invalid version: must be of the form v1.2.3");
    return {};
  }

  // Checks and stores one entry whose arguments start at token from. comments is used only by
  // module, which cannot appear in a block, so block entries pass it empty.
  base::Error directive(const std::string& verb, const Line& l, size_t from, const std::string& comments) {
    if (verb == "go") {
      auto args = words(l, from);
      if (!args.ok()) return args.error();
      if (args->size() != 1) return fail(l.number, "usage: go 1.23");
      std::string& target = work_ ? work.goVersion : mod.goVersion;
      // validGoVersion refuses an empty string, so a non-empty target means that a go line was
      // already stored.
      if (!target.empty()) return fail(l.number, "repeated go statement");
      if (!validGoVersion((*args)[0]))
        return fail(l.number, "invalid go version '" + (*args)[0] + "': must match format 1.23");
      target = (*args)[0];
      return {};
    }
    if (verb == "replace") return replace(l, from, work_ ? work.replace : mod.replace);
    if (work_) {
      if (verb == "use") {
        auto args = words(l, from);
        if (!args.ok()) return args.error();
        if (args->size() != 1) return fail(l.number, "usage: use local/dir");
        work.use.push_back((*args)[0]);
        return {};
      }
      return fail(l.number, "unknown directive: " + verb);
    }
    if (verb == "module") {
      auto args = words(l, from);
      if (!args.ok()) return args.error();
      if (args->size() != 1) return fail(l.number, "usage: module module/path");
      if (!mod.module.empty()) return fail(l.number, "repeated module statement");
      if (base::Error err = checkModule(l.number, (*args)[0])) return err;
      mod.module = (*args)[0];
      // The trailing comment is added last and a later match overwrites an earlier one, so it wins
      // over the lines above. The 11 below is the length of "Deprecated:".
      std::string text = comments + (l.comment.empty() ? "" : l.comment + "\n");
      for (std::string_view c : base::split(text, "\n"))
        if (base::hasPrefix(c, "Deprecated:")) mod.deprecated = std::string(base::trimSpace(c.substr(11)));
      return {};
    }
    if (verb == "require" || verb == "exclude") {
      auto args = words(l, from);
      if (!args.ok()) return args.error();
      if (args->size() != 2) return fail(l.number, "usage: " + verb + " module/path v1.2.3");
      const std::string &path = (*args)[0], &version = (*args)[1];
      if (base::Error err = checkModule(l.number, path)) return err;
      if (base::Error err = checkVersion(l.number, path, version)) return err;
      // Only the comment on the entry's own line can mark it as indirect.
      if (verb == "require") mod.require.push_back({{path, version}, isIndirect(l.comment), l.number});
      else mod.exclude.push_back({path, version});
      return {};
    }
    if (verb == "retract") return retract(l, from);
    return unknown(l.number, verb);
  }

  // Stores a retraction as an inclusive range; a single version becomes a range whose two ends are
  // equal.
  base::Error retract(const Line& l, size_t from) {
    const auto& t = l.tokens;
    ModRetract r;
    r.rationale = l.comment;
    auto version = [&](size_t k, std::string* out) {
      if (k >= t.size() || (t[k].kind != Tok::Word && t[k].kind != Tok::String)) return false;
      *out = t[k].text;
      return true;
    };
    bool ok;
    if (from < t.size() && t[from].kind == Tok::LBrack) {
      // [v1.0.0, v1.2.0] makes five tokens. The size test comes first, so the fixed positions read
      // after it exist.
      ok = t.size() == from + 5 && version(from + 1, &r.low) && t[from + 2].kind == Tok::Comma &&
           version(from + 3, &r.high) && t[from + 4].kind == Tok::RBrack;
    } else {
      ok = t.size() == from + 1 && version(from, &r.low);
      r.high = r.low;
    }
    if (!ok) return fail(l.number, "usage: retract version\n\t or retract [low, high]");
    for (const std::string* v : {&r.low, &r.high})
      if (!canonical(*v)) return fail(l.number, "invalid retract version " + *v + ": must be of the form v1.2.3");
    // Equal ends are allowed. Both have passed canonical, so this is a true semantic comparison:
    // v1.10.0 is above v1.9.0.
    if (compareSemver(r.low, r.high) > 0)
      return fail(l.number, "version " + r.low + " is greater than version " + r.high);
    mod.retract.push_back(std::move(r));
    return {};
  }

  // Serves both file kinds, with out as the list to extend. Each side of the arrow takes a path
  // and an optional version, and nothing is stored until all checks have passed.
  base::Error replace(const Line& l, size_t from, std::vector<ModReplace>& out) {
    const char* usage =
        "usage: replace module/path [v1.2.3] => other/module v1.4\n\t or replace module/path [v1.2.3] => "
        "../local/directory";
    size_t arrow = from;
    while (arrow < l.tokens.size() && l.tokens[arrow].kind != Tok::Arrow) arrow++;
    if (arrow == l.tokens.size()) return fail(l.number, usage);
    // The copies keep the line number, so words can read each side and still report the right
    // place. A second => ends up in right, where words refuses it.
    Line left = l, right = l;
    left.tokens.assign(l.tokens.begin() + from, l.tokens.begin() + arrow);
    right.tokens.assign(l.tokens.begin() + arrow + 1, l.tokens.end());
    auto a = words(left, 0);
    if (!a.ok()) return a.error();
    auto b = words(right, 0);
    if (!b.ok()) return b.error();
    if (a->empty() || a->size() > 2 || b->empty() || b->size() > 2) return fail(l.number, usage);
    ModReplace r;
    r.line = l.number;
    r.old.path = (*a)[0];
    if (base::Error err = checkModule(l.number, r.old.path)) return err;
    if (a->size() == 2) {
      r.old.version = (*a)[1];
      if (base::Error err = checkVersion(l.number, r.old.path, r.old.version)) return err;
    }
    r.target.path = (*b)[0];
    if (b->size() == 2) {
      r.target.version = (*b)[1];
      // A version belongs to a module and a directory has none, so ./x v1.0.0 is refused here, and
      // other/x without a version is refused below.
      if (isDirectoryPath(r.target.path))
        return fail(l.number, "replacement module directory path \"" + r.target.path + "\" cannot have version");
      if (base::Error err = checkModule(l.number, r.target.path)) return err;
      if (base::Error err = checkVersion(l.number, r.target.path, r.target.version)) return err;
    } else if (!isDirectoryPath(r.target.path)) {
      return fail(l.number,
                  "replacement module without version must be directory path (rooted or starting with ./ or ../)");
    }
    // Path and version must both match to count as a repeat, so one entry for a path without a
    // version may stand beside others for particular versions of it.
    for (const ModReplace& e : out)
      if (e.old.path == r.old.path && e.old.version == r.old.version)
        return fail(l.number, "multiple replacements for " + r.old.path +
                                  (r.old.version.empty() ? "" : "@" + r.old.version));
    out.push_back(std::move(r));
    return {};
  }

  const std::string& file_;
  bool strict_;
  bool work_;
};

}  // namespace

// Judges by spelling alone and does not look at the disk: ../x is a directory path, while x/y
// reads as a module path.
bool isDirectoryPath(std::string_view p) {
  return base::hasPrefix(p, "./") || base::hasPrefix(p, "../") || base::hasPrefix(p, "/") || p == "." || p == "..";
}

// The file name goes into error messages and the result; the content comes only from text.
base::Result<ModFile> parseModFile(const std::string& file, std::string_view text, bool strict) {
  Parser p(file, strict, false);
  if (base::Error err = p.run(text)) return err;
  p.mod.file = file;
  return std::move(p.mod);
}

// Strict is fixed to true, so unknown go.work directives are errors.
base::Result<WorkFile> parseWorkFile(const std::string& file, std::string_view text) {
  Parser p(file, true, true);
  if (base::Error err = p.run(text)) return err;
  p.work.file = file;
  return std::move(p.work);
}

// Gives an empty string both when there is no module line and when parsing fails. Unknown
// directives are skipped, but a malformed known one, even after the module line, loses the path.
std::string modulePathOf(std::string_view text) {
  auto m = parseModFile("", text, false);
  return m.ok() ? m->module : std::string();
}

}  // namespace gobuild
