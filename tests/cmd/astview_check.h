// Checks an astview outline against the record grammar and the source text:
// every record well formed and in its place, names and imports in order,
// and every position on the identifier or keyword its record names.
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace astviewcheck {

// Compares an outline's text with the source files it describes, collecting breaches as messages
// instead of stopping at the first. Checker::check splits the text into lines, matches the leading
// @ lines with the file arguments and hands the rest to record. That method carries the parent,
// section and last names from line to line, so lines must come in output order, and it has
// positions looked up in file texts loaded on demand. An empty problems list in the returned
// Report means the outline passed.
struct Report {
  std::vector<std::string> problems;
  int records = 0;
  int positions = 0;
  int badExprs = 0;  // type texts holding "(bad expr)"
  // Goes up only for a position that fails while some file holds a directive; one that matches its
  // text is not counted.
  int adjusted = 0;  // positions moved by //line directives, not checked
};

// A file that cannot be opened gives an empty string rather than an error, so positions into it
// then fail to match.
inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Checker {
 public:
  // files: the file arguments as given; dir: where they are relative to.
  Checker(std::vector<std::string> files, std::string dir) : files_(std::move(files)), dir_(std::move(dir)) {}

  // Good for one call per Checker: the report is moved out at the end, and the section, name and
  // line state is not reset.
  Report check(std::string_view out) {
    size_t i = 0;
    std::vector<std::string_view> lines;
    while (i < out.size()) {
      size_t nl = out.find('\n', i);
      if (nl == std::string_view::npos) {
        fail("output does not end in a line end");
        lines.push_back(out.substr(i));
        break;
      }
      lines.push_back(out.substr(i, nl - i));
      i = nl + 1;
    }
    size_t k = 0;
    // File records are matched by index, so order and repeats count: the arguments a.go, a.go need
    // two @a.go lines.
    for (; k < lines.size() && !lines[k].empty() && lines[k][0] == '@'; k++) {
      if (k >= files_.size() || lines[k].substr(1) != files_[k]) fail("file record " + std::string(lines[k]));
    }
    if (k != files_.size()) fail("expected " + std::to_string(files_.size()) + " file records");
    for (; k < lines.size(); k++) record(lines[k]);
    return std::move(report_);
  }

 private:
  void fail(const std::string& what) {
    // The cap means that 50 problems stands for 50 or more. lineNo_ advances only in record, so
    // the number shown counts from the first line after the @ lines and is 0 for problems found
    // before that.
    if (report_.problems.size() < 50) report_.problems.push_back(what + " [line " + std::to_string(lineNo_) + "]");
  }

  // Loads a file on first use. The vector gets its full size before a pointer is handed out and is
  // not resized again, so returned pointers stay valid. An index out of range gives null, and so
  // does a negative number cast to size_t, which checkImportPos relies on.
  const std::string* content(size_t index) {
    if (index >= files_.size()) return nullptr;
    if (contents_.size() < files_.size()) contents_.resize(files_.size());
    if (!contents_[index].loaded) {
      std::string path = files_[index];
      if (!path.empty() && path[0] != '/' && !dir_.empty()) path = dir_ + "/" + path;
      contents_[index].text = readText(path);
      contents_[index].loaded = true;
    }
    return &contents_[index].text;
  }

  // "file:line:col" must point at want, or at an identifier when want is
  // empty (an import's local name).
  // //line directives move reported positions; files that have them are
  // not held to their text.
  bool hasLineDirectives() {
    // directives_ is -1 until the first failing position asks, then 0 or 1. One directive in one
    // file relaxes position checks for the whole run.
    if (directives_ < 0) {
      directives_ = 0;
      for (size_t i = 0; i < files_.size() && directives_ == 0; i++) {
        const std::string& t = *content(i);
        if (t.starts_with("//line ") || t.find("\n//line ") != std::string::npos ||
            t.find("/*line ") != std::string::npos)
          directives_ = 1;
      }
    }
    return directives_ == 1;
  }

  void posFail(const std::string& what) {
    if (hasLineDirectives()) {
      report_.adjusted++;
    } else {
      fail(what);
    }
  }

  void checkPos(std::string_view pos, std::string_view want, std::string_view alt = {}) {
    report_.positions++;
    int f = -1, line = -1, col = -1;
    std::string p(pos);
    // sscanf accepts leading zeros and ignores trailing text, so the numbers are printed again and
    // compared: 0:06:5 reads as 0, 6, 5 but prints as 0:6:5 and is rejected.
    if (std::sscanf(p.c_str(), "%d:%d:%d", &f, &line, &col) != 3 || f < 0 || line < 1 || col < 1 ||
        std::to_string(f) + ":" + std::to_string(line) + ":" + std::to_string(col) != p) {
      posFail("bad position " + p);
      return;
    }
    const std::string* text = content(static_cast<size_t>(f));
    if (text == nullptr) {
      posFail("position " + p + " names no file");
      return;
    }
    size_t off = 0;
    for (int l = 1; l < line; l++) {
      off = text->find('\n', off);
      if (off == std::string::npos) {
        posFail("position " + p + " beyond the file");
        return;
      }
      off++;
    }
    off += static_cast<size_t>(col - 1);
    // substr throws when the offset exceeds the size, so a position beyond the end is compared as
    // empty text instead.
    std::string_view at = off <= text->size() ? std::string_view(*text).substr(off) : std::string_view();
    bool ok = at.starts_with(want) || (!alt.empty() && at.starts_with(alt)) ||
              (sharedNames_ && inNameList(at, want));
    if (ok && (want == "func" || want == "type")) {
      // A keyword, not the start of a longer identifier.
      char next = at.size() > want.size() ? at[want.size()] : ' ';
      ok = !(std::isalnum(static_cast<unsigned char>(next)) || next == '_');
    }
    if (!ok) posFail("position " + p + " is at \"" + std::string(at.substr(0, 20)) + "\", want \"" + std::string(want) + "\"");
  }

  // Names declared together share the first one's position: want must be
  // one of the identifiers listed from there ("a, b /* c */, c int").
  static bool inNameList(std::string_view at, std::string_view want) {
    // Alternates identifier and comma. For "u, v int" and want v it reads u, steps over the comma,
    // reads v and returns true; for want w it stops at int, since no comma follows v, and returns
    // false.
    size_t i = 0;
    auto skipSpace = [&] {
      while (i < at.size()) {
        if (at[i] == ' ' || at[i] == '\t' || at[i] == '\n' || at[i] == '\r') {
          i++;
        } else if (at.substr(i).starts_with("//")) {
          size_t e = at.find('\n', i);
          // A comment with no end leaves i on its slash, which is neither comma nor identifier, so
          // the outer loop returns false instead of spinning.
          if (e == std::string_view::npos) return;
          i = e;
        } else if (at.substr(i).starts_with("/*")) {
          size_t e = at.find("*/", i + 2);
          if (e == std::string_view::npos) return;
          i = e + 2;
        } else {
          return;
        }
      }
    };
    while (i < at.size()) {
      size_t start = i;
      while (i < at.size() && (std::isalnum(static_cast<unsigned char>(at[i])) || at[i] == '_' ||
                               static_cast<unsigned char>(at[i]) >= 0x80))
        i++;
      if (i == start) return false;
      if (at.substr(start, i - start) == want) return true;
      skipSpace();
      if (i >= at.size() || at[i] != ',') return false;
      i++;
      skipSpace();
    }
    return false;
  }

  static bool isLevel(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  }

  static bool validName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (c == ',' || c == '@' || c == ' ' || c == '\t') return false;
    return true;
  }

  void record(std::string_view line) {
    lineNo_++;
    report_.records++;
    std::string_view f[3];
    std::string_view rest = line;
    int n = 0;
    // Stops after three commas so that commas in type text survive: 2,tf,Make,0:5:1@func() (T,
    // error) splits into 2, tf and Make, with position and type left in rest. A folder or package
    // line has two commas and leaves its label there.
    for (; n < 3; n++) {
      size_t c = rest.find(',');
      if (c == std::string_view::npos) break;
      f[n] = rest.substr(0, c);
      rest.remove_prefix(c + 1);
    }
    if (n < 2 || !isLevel(f[0])) {
      fail("malformed record " + std::string(line));
      return;
    }
    std::string_view level = f[0], tag = f[1];
    if (n == 2) {
      // Folder or package record: level, tag, label.
      std::string_view label = rest;
      if (tag == "p" && level == "0") {
        section_ = 0;
        lastType_.clear();
        parent_ = "p";
        return;
      }
      struct Folder { std::string_view tag, label; int order; };
      static constexpr Folder kFolders[] = {{"+m", "Imports", 1}, {"+v", "Variables", 2}, {"+c", "Constants", 3}, {"+f", "Functions", 4}};
      for (const Folder& fo : kFolders) {
        if (tag == fo.tag) {
          if (level != "1" || label != fo.label) fail("bad folder " + std::string(line));
          // Strictly rising order also rejects a repeated folder and, since types set section_ to
          // 5, a folder after a type.
          if (fo.order <= section_) fail("folder out of order " + std::string(line));
          section_ = fo.order;
          parent_ = tag;
          lastName_.clear();
          sawF_ = false;
          return;
        }
      }
      fail("unknown record " + std::string(line));
      return;
    }
    std::string_view name = f[2];
    std::string_view pos = rest, type;
    bool hasType = false;
    if (tag != "mm") {
      size_t at = rest.find('@');
      if (at != std::string_view::npos) {
        pos = rest.substr(0, at);
        type = rest.substr(at + 1);
        hasType = true;
        if (type.find("(bad expr)") != std::string_view::npos) report_.badExprs++;
      }
    }
    if (!validName(name) && !(tag == "mm" && name.empty())) fail("bad name in " + std::string(line));
    std::string_view want = name;
    bool needType = false, noType = false;
    if (tag == "t" || tag == "i" || tag == "s") {
      if (level != "1") fail("type record not at level 1: " + std::string(line));
      // Names compare by bytes, so List, Pair, node is in order, and a repeated name fails. The
      // first type of a package has nothing to compare with.
      if (section_ == 5 && std::string(name) <= lastType_) fail("types out of order at " + std::string(line));
      section_ = 5;
      lastType_ = std::string(name);
      parent_ = tag;
      want = "type";
      noType = true;
    } else {
      if (level != "2") fail("item not at level 2: " + std::string(line));
      std::string_view p = parent_;
      bool underType = p == "t" || p == "i" || p == "s";
      if (tag == "mm") {
        if (p != "+m") fail("import outside Imports: " + std::string(line));
        if (!lastName_.empty() && std::string(name) <= lastName_) fail("imports out of order at " + std::string(line));
        lastName_ = std::string(name);
        // Each position is the local name or the quoted path.
        std::string quoted = "\"" + std::string(name) + "\"";
        while (!pos.empty()) {
          size_t semi = pos.find(';');
          std::string_view one = pos.substr(0, semi);
          checkImportPos(one, quoted);
          if (semi == std::string_view::npos) break;
          pos.remove_prefix(semi + 1);
        }
        return;
      } else if (tag == "v" || tag == "c") {
        if (!(underType || (tag == "v" && p == "+v") || (tag == "c" && p == "+c"))) fail("misplaced " + std::string(line));
      } else if (tag == "tf" || tag == "f") {
        if (!(p == "+f" || (tag == "tf" && underType))) fail("misplaced " + std::string(line));
        // In the Functions folder tf lines come first, in no checked order, and the f lines after
        // them must rise strictly by name. Under a type neither test applies.
        if (p == "+f") {
          if (tag == "tf" && sawF_) fail("tf after f at " + std::string(line));
          if (tag == "f") {
            if (sawF_ && std::string(name) <= lastName_) fail("functions out of order at " + std::string(line));
            sawF_ = true;
            lastName_ = std::string(name);
          }
        }
        want = "func";
        needType = true;
      } else if (tag == "tv") {
        if (p != "s") fail("field outside a struct: " + std::string(line));
        needType = true;
      } else if (tag == "tm") {
        if (!underType) fail("misplaced " + std::string(line));
        // An interface method has no func keyword, so without type text want stays the name, as in
        // 2,tm,Read,0:22:2.
        if (p == "i" && !hasType) {
          noType = true;
        } else {
          want = "func";
          needType = true;
        }
      } else {
        fail("unknown tag " + std::string(line));
        return;
      }
    }
    if (needType && !hasType) fail("missing type text: " + std::string(line));
    if (noType && hasType) fail("unexpected type text: " + std::string(line));
    // Set only around this call: names declared as a, b are both reported at a, while struct
    // fields must each be at their own name.
    sharedNames_ = tag == "v" || tag == "c";
    checkPos(pos, want);
    sharedNames_ = false;
  }

  void checkImportPos(std::string_view pos, const std::string& quoted) {
    // A local name is an identifier, "." or "_"; the checker accepts any
    // name character there and the quoted path otherwise.
    int f = -1, line = -1, col = -1;
    std::string p(pos);
    // A byte that can start a local name settles the matter, and the position is counted here
    // because checkPos is not reached. For import "fmt" column 8 is the quote, so checkPos runs,
    // counts it and compares the quoted path.
    if (std::sscanf(p.c_str(), "%d:%d:%d", &f, &line, &col) == 3) {
      const std::string* text = content(static_cast<size_t>(f));
      if (text != nullptr) {
        size_t off = 0;
        for (int l = 1; l < line && off != std::string::npos; l++) {
          off = text->find('\n', off);
          if (off != std::string::npos) off++;
        }
        if (off != std::string::npos && off + static_cast<size_t>(col - 1) < text->size()) {
          unsigned char c = static_cast<unsigned char>((*text)[off + static_cast<size_t>(col - 1)]);
          if (c != '"' && (std::isalpha(c) || c == '_' || c == '.' || c >= 0x80)) {
            report_.positions++;
            return;
          }
        }
      }
    }
    checkPos(pos, quoted);
  }

  struct Content {
    bool loaded = false;
    std::string text;
  };
  std::vector<std::string> files_;
  std::string dir_;
  std::vector<Content> contents_;
  Report report_;
  int lineNo_ = 0;
  // 0 before any folder, 1 to 4 for the folders in kFolders order, 5 once types have begun.
  int section_ = 0;
  std::string lastType_, lastName_, parent_;
  bool sawF_ = false;
  bool sharedNames_ = false;
  int directives_ = -1;
};

}  // namespace astviewcheck
