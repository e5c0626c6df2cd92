// Doc comments in the canonical form gofmt 1.19 gives them: the text is
// split into paragraphs, headings, code blocks and lists, and printed back
// with code indented by a tab, blank lines around blocks, list markers
// normalized and directives moved to the end.
#include <string>
#include <string_view>
#include <vector>

#include "base/comment_text.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "gosrc/printer_impl.h"

namespace gosrc::printer_detail {

namespace {

using Lines = std::vector<std::string>;

bool isBlankLine(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  }
  return true;
}

std::string_view trimSpace(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r' || s[b] == '\v' ||
                   s[b] == '\f')) {
    b++;
  }
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r' ||
                   s[e - 1] == '\v' || s[e - 1] == '\f')) {
    e--;
  }
  return s.substr(b, e - b);
}

std::string_view leadingSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
  return s.substr(0, i);
}

std::string_view commonPrefix(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  return a.substr(0, i);
}

// Drops leading and trailing empty lines and the indentation all lines
// share; lines left blank become empty. Only truly empty lines stay out of
// the shared indentation: a line of blanks counts with its blanks.
Lines unindent(const Lines& in) {
  size_t b = 0, e = in.size();
  while (b < e && in[b].empty()) b++;
  while (e > b && in[e - 1].empty()) e--;
  if (b == e) return {};
  std::string prefix(leadingSpace(in[b]));
  for (size_t i = b + 1; i < e; i++) {
    if (!in[i].empty()) prefix = std::string(commonPrefix(prefix, leadingSpace(in[i])));
  }
  Lines out;
  for (size_t i = b; i < e; i++) {
    std::string_view line = in[i];
    if (line.substr(0, prefix.size()) == prefix) line = line.substr(prefix.size());
    out.emplace_back(isBlankLine(line) ? std::string_view() : line);
  }
  while (!out.empty() && out.front().empty()) out.erase(out.begin());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

bool indented(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// A list marker (bullet or number) followed by blank space and text.
bool listMarker(std::string_view line, std::string* num, std::string_view* rest) {
  line = trimSpace(line);
  if (line.empty()) return false;
  auto d = base::utf8::decodeRune(line);
  if (d.r == 0x2022 || d.r == '*' || d.r == '+' || d.r == '-') {
    num->clear();
    *rest = line.substr(static_cast<size_t>(d.size));
  } else if ('0' <= line[0] && line[0] <= '9') {
    size_t n = 1;
    while (n < line.size() && '0' <= line[n] && line[n] <= '9') n++;
    if (n >= line.size() || (line[n] != '.' && line[n] != ')')) return false;
    *num = std::string(line.substr(0, n));
    *rest = line.substr(n + 1);
  } else {
    return false;
  }
  if (!indented(*rest) || trimSpace(*rest).empty()) return false;
  return true;
}

bool isList(std::string_view line) {
  std::string num;
  std::string_view rest;
  return listMarker(line, &num, &rest);
}

bool isHeading(std::string_view line) {
  return line.size() >= 2 && line[0] == '#' && (line[1] == ' ' || line[1] == '\t') &&
         trimSpace(line) != "#";
}

// The implicit headings of older doc comments: a capitalized line without
// sentence punctuation standing alone before a paragraph.
bool isOldHeadingText(std::string_view line);

bool isOldHeading(std::string_view line, const Lines& all, size_t off) {
  if (off == 0 || !all[off - 1].empty() || off + 2 >= all.size() || !all[off + 1].empty() ||
      !leadingSpace(all[off + 2]).empty()) {
    return false;
  }
  return isOldHeadingText(line);
}

bool isOldHeadingText(std::string_view line) {
  line = trimSpace(line);
  auto first = base::utf8::decodeRune(line);
  if (!base::unicode::isLetter(first.r) || !base::unicode::isUpper(first.r)) return false;
  auto last = base::utf8::decodeLastRune(line);
  if (!base::unicode::isLetter(last.r) && !base::unicode::isDigit(last.r)) return false;
  if (line.find_first_of(";:!?+*/=[]{}_^&%#@<\">\\~") != std::string_view::npos) return false;
  if (line.find("\xc2\xb0") != std::string_view::npos) return false;  // °
  if (line.find("\xc2\xa7") != std::string_view::npos) return false;  // §
  // An apostrophe only for a possessive "'s".
  for (size_t p = line.find('\''); p != std::string_view::npos; p = line.find('\'', p + 1)) {
    std::string_view b = line.substr(p + 1);
    if (b != "s" && b.substr(0, 2) != "s ") return false;
  }
  // A period only when something other than a blank follows.
  for (size_t p = line.find('.'); p != std::string_view::npos; p = line.find('.', p + 1)) {
    std::string_view b = line.substr(p + 1);
    if (b.empty() || b[0] == ' ') return false;
  }
  return true;
}

enum class SpanKind { Para, Code, List, Heading, OldHeading };

struct Span {
  size_t start, end;
  SpanKind kind;
};

bool hasSuffix(std::string_view s, std::string_view suf) {
  return s.size() >= suf.size() && s.substr(s.size() - suf.size()) == suf;
}

std::vector<Span> parseSpans(const Lines& lines) {
  std::vector<Span> spans;
  size_t i = 0;
  size_t forceIndent = 0;
  // Each line is handled at most twice (once unindented, once forced
  // indented); the bound guards against a loop that makes no progress.
  size_t watchdog = 2 * lines.size() + 2;
  while (true) {
    while (i < lines.size() && lines[i].empty()) i++;
    if (i >= lines.size()) break;
    if (watchdog-- == 0) break;
    SpanKind kind;
    size_t start = i, end = i;
    if (i < forceIndent || indented(lines[i])) {
      // Up to the next unindented line; blank lines are part of it.
      bool unindentedListOK = isList(lines[i]) && i < forceIndent;
      i++;
      while (i < lines.size() && (lines[i].empty() || i < forceIndent || indented(lines[i]) ||
                                  (unindentedListOK && isList(lines[i])))) {
        if (lines[i].empty()) unindentedListOK = false;
        i++;
      }
      end = i;
      while (end > start && lines[end - 1].empty()) end--;
      // A closing brace right after indented lines is code that was not
      // indented by mistake.
      if (end < lines.size() && lines[end].substr(0, 1) == "}") end++;
      kind = isList(lines[start]) ? SpanKind::List : SpanKind::Code;
    } else {
      // Up to the next blank or indented line.
      i++;
      while (i < lines.size() && !lines[i].empty() && !indented(lines[i])) i++;
      end = i;
      // Unindented lines directly followed by code: the last ones may
      // belong to it (an unindented list, or a code line ending in { or \).
      if (i < lines.size() && !lines[i].empty() && !isList(lines[i])) {
        if (isList(lines[i - 1])) {
          forceIndent = end;
          end--;
          while (end > start && isList(lines[end - 1])) end--;
        } else if (hasSuffix(lines[i - 1], "{") || hasSuffix(lines[i - 1], "\\")) {
          forceIndent = end;
          end--;
        }
        if (start == end && forceIndent > start) {
          i = start;
          continue;
        }
      }
      if (end - start == 1 && isHeading(lines[start])) {
        kind = SpanKind::Heading;
      } else if (end - start == 1 && isOldHeading(lines[start], lines, start)) {
        kind = SpanKind::OldHeading;
      } else {
        kind = SpanKind::Para;
      }
    }
    spans.push_back({start, end, kind});
    i = end;
  }
  return spans;
}

// Text of paragraphs, headings and list items: `` and '' become curly
// quotes.
std::string fixQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    if (s.substr(i, 2) == "``") {
      // A longer run of backticks (a Markdown fence) stays as written.
      size_t j = i;
      while (j < s.size() && s[j] == '`') j++;
      if (j - i > 2) {
        out.append(s.substr(i, j - i));
        i = j - 1;
        continue;
      }
      out += "\xe2\x80\x9c";
      i++;
    } else if (s.substr(i, 2) == "''") {
      out += "\xe2\x80\x9d";
      i++;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool isScheme(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
          c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

// "[text]: url" with a scheme.
bool parseLinkDef(std::string_view line, std::string* text, std::string* url) {
  if (line.substr(0, 1) != "[") return false;
  size_t i = line.find("]:");
  if (i == std::string_view::npos || i + 3 >= line.size()) return false;
  if (line[i + 2] != ' ' && line[i + 2] != '\t') return false;
  *text = std::string(line.substr(1, i - 1));
  std::string_view u = trimSpace(line.substr(i + 3));
  size_t j = u.find("://");
  if (j == std::string_view::npos || !isScheme(u.substr(0, j))) return false;
  *url = std::string(u);
  return true;
}

enum class BlockKind { Para, Heading, Code, List };

struct Item {
  std::string number;
  std::vector<std::string> paras;
};

struct Block {
  BlockKind kind;
  std::string text;  // paragraph and heading text, or code lines
  std::vector<Item> items;
  bool forceBlankBefore = false;
  bool forceBlankBetween = false;

  bool blankBetween() const {
    if (forceBlankBetween) return true;
    for (const Item& it : items) {
      if (it.paras.size() != 1) return true;
    }
    return false;
  }
  bool blankBefore() const { return kind != BlockKind::List || forceBlankBefore || blankBetween(); }
};

struct Doc {
  std::vector<Block> blocks;
  std::vector<std::pair<std::string, std::string>> links;
};

std::string join(const Lines& lines, size_t b, size_t e) {
  std::string s;
  for (size_t i = b; i < e; i++) {
    if (i > b) s += '\n';
    s += lines[i];
  }
  return s;
}

// False when the lines only define links (they are kept in doc.links).
bool paragraph(Doc& doc, const Lines& lines, size_t b, size_t e, std::string* out) {
  std::vector<std::pair<std::string, std::string>> defs;
  bool allDefs = b < e;
  for (size_t i = b; i < e && allDefs; i++) {
    std::string t, u;
    if (parseLinkDef(lines[i], &t, &u)) {
      defs.emplace_back(t, u);
    } else {
      allDefs = false;
    }
  }
  if (allDefs) {
    for (auto& d : defs) doc.links.push_back(d);
    return false;
  }
  *out = fixQuotes(join(lines, b, e));
  return true;
}

Doc parseDoc(const std::string& text) {
  Lines raw;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      raw.push_back(text.substr(start));
      break;
    }
    raw.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  Lines lines = unindent(raw);
  Doc doc;
  std::vector<Span> spans = parseSpans(lines);
  size_t prevEnd = 0;
  bool first = true;
  for (const Span& s : spans) {
    Block b;
    bool keep = true;
    switch (s.kind) {
      case SpanKind::Code: {
        b.kind = BlockKind::Code;
        Lines body = unindent(Lines(lines.begin() + s.start, lines.begin() + s.end));
        for (const std::string& l : body) b.text += l + "\n";
        break;
      }
      case SpanKind::Heading:
        b.kind = BlockKind::Heading;
        b.text = fixQuotes(trimSpace(std::string_view(lines[s.start]).substr(1)));
        break;
      case SpanKind::OldHeading:
        b.kind = BlockKind::Heading;
        b.text = fixQuotes(trimSpace(lines[s.start]));
        break;
      case SpanKind::Para:
        b.kind = BlockKind::Para;
        keep = paragraph(doc, lines, s.start, s.end, &b.text);
        break;
      case SpanKind::List: {
        b.kind = BlockKind::List;
        b.forceBlankBefore = !first && prevEnd < s.start;
        std::string num0;
        std::string_view rest0;
        listMarker(lines[s.start], &num0, &rest0);
        Lines text;
        bool haveItem = false;
        auto flush = [&]() {
          if (haveItem && !text.empty()) {
            std::string p;
            if (paragraph(doc, text, 0, text.size(), &p)) b.items.back().paras.push_back(p);
          }
          text.clear();
        };
        for (size_t i = s.start; i < s.end; i++) {
          std::string_view line = lines[i];
          std::string num;
          std::string_view after;
          if (listMarker(line, &num, &after) && num.empty() == num0.empty()) {
            flush();
            b.items.push_back(Item{num, {}});
            haveItem = true;
            line = after;
          }
          line = trimSpace(line);
          if (line.empty()) {
            b.forceBlankBetween = true;
            flush();
            continue;
          }
          text.emplace_back(line);
        }
        flush();
        break;
      }
    }
    first = false;
    prevEnd = s.end;
    if (keep) doc.blocks.push_back(std::move(b));
  }
  return doc;
}

// Writes s, with indent after each of its line breaks.
void writeText(std::string& out, std::string_view indent, std::string_view s) {
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
}

// The doc's text without comment markers, each block ended by a newline.
std::string printDoc(const Doc& doc) {
  std::string out;
  for (size_t i = 0; i < doc.blocks.size(); i++) {
    const Block& b = doc.blocks[i];
    if (i > 0 && b.blankBefore()) out += '\n';
    switch (b.kind) {
      case BlockKind::Para:
        writeText(out, "", b.text);
        out += '\n';
        break;
      case BlockKind::Heading:
        out += "# ";
        writeText(out, "", b.text);
        out += '\n';
        break;
      case BlockKind::Code: {
        size_t start = 0;
        while (start < b.text.size()) {
          size_t nl = b.text.find('\n', start);
          if (nl == std::string::npos) nl = b.text.size();
          std::string_view line(b.text.data() + start, nl - start);
          if (!line.empty()) {
            out += '\t';
            out += line;
          }
          out += '\n';
          start = nl + 1;
        }
        break;
      }
      case BlockKind::List: {
        bool loose = b.blankBetween();
        for (size_t k = 0; k < b.items.size(); k++) {
          const Item& it = b.items[k];
          if (k > 0 && loose) out += '\n';
          out += ' ';
          if (it.number.empty()) {
            out += " - ";
          } else {
            out += it.number;
            out += ". ";
          }
          for (size_t j = 0; j < it.paras.size(); j++) {
            if (j > 0) out += "\n    ";
            writeText(out, "    ", it.paras[j]);
            out += '\n';
          }
          if (it.paras.empty()) out += '\n';
        }
        break;
      }
    }
  }
  if (!doc.links.empty()) {
    out += '\n';
    for (const auto& l : doc.links) out += "[" + l.first + "]: " + l.second + "\n";
  }
  return out;
}

// Whether every line after the first starts with a star (a Java-style
// block comment, left alone).
bool allStars(std::string_view text) {
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') {
      size_t j = i + 1;
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) j++;
      if (j < text.size() && text[j] != '*') return false;
    }
  }
  return true;
}

// Whether a group of line comments is in canonical form already, checked
// without parsing: plain paragraphs of "// text" lines, one "//" between
// them, and nothing that could read as code, a list, a heading, a link
// definition, a directive or quotes to curl. Most doc comments are such.
bool plainCanonical(const List<Comment*>& list) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; i++) {
    std::string_view t = list[i]->text;
    if (t.size() < 2 || t[0] != '/' || t[1] != '/') return false;
    if (t.size() == 2) {
      // A blank line: only one, and only between paragraphs.
      if (i == 0 || i + 1 == n || list[i - 1]->text.size() == 2) return false;
      continue;
    }
    if (t.size() < 4 || t[2] != ' ') return false;
    switch (t[3]) {
      case ' ': case '\t': case '-': case '*': case '+': case '#': case '[':
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
      case '\xe2':  // a bullet
        return false;
      default:
        break;
    }
    switch (t.back()) {
      case ' ': case '\t': case '\v': case '\f': case '\r': return false;
      default: break;
    }
    if (t.find('\r') != std::string_view::npos || t.find("``") != std::string_view::npos ||
        t.find("''") != std::string_view::npos) {
      return false;
    }
    // A lone line between blank lines, before more text, may be an old-style
    // heading.
    if (i > 0 && i + 2 < n && list[i - 1]->text.size() == 2 && list[i + 1]->text.size() == 2 &&
        isOldHeadingText(t.substr(3))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool formatDocComment(const List<Comment*>& list, std::vector<std::string>* out) {
  out->clear();
  if (list.empty()) return false;
  std::string text;
  bool block = false;
  std::vector<std::string_view> directives;
  if (list.size() == 1 && list[0]->text.substr(0, 2) == "/*") {
    std::string_view t = list[0]->text;
    if (t.find('\n') == std::string_view::npos || allStars(t)) return false;
    if (t.size() < 4) return false;
    text = std::string(t.substr(2, t.size() - 4));
    block = true;
  } else if (list[0]->text.substr(0, 2) == "//") {
    if (plainCanonical(list)) return false;
    for (const Comment* c : list) {
      if (c->text.substr(0, 2) != "//") return false;
      std::string_view after = c->text.substr(2);
      if (base::isCommentDirective(after)) {
        directives.push_back(c->text);
        continue;
      }
      if (!after.empty() && after[0] == ' ') after.remove_prefix(1);
      text += after;
      text += '\n';
    }
  } else {
    return false;
  }
  if (text.empty()) return false;

  std::string printed = printDoc(parseDoc(text));
  if (block) {
    out->push_back("/*\n" + printed + "*/");
  } else {
    size_t start = 0;
    while (start < printed.size()) {
      size_t nl = printed.find('\n', start);
      if (nl == std::string::npos) nl = printed.size();
      std::string_view line(printed.data() + start, nl - start);
      if (line.empty()) {
        out->push_back("//");
      } else if (line[0] == '\t') {
        out->push_back("//" + std::string(line));
      } else {
        out->push_back("// " + std::string(line));
      }
      start = nl + 1;
    }
  }
  if (!directives.empty()) {
    out->push_back("//");
    for (std::string_view d : directives) out->emplace_back(d);
  }
  return true;
}

}  // namespace gosrc::printer_detail
