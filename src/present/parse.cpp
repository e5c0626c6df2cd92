/*
 * Parses a document in one forward pass over its lines. Parse splits the content, then hands one
 * shared cursor to the header, author and section stages in that order, each starting where the
 * one before stopped. Sections recurse: parseSections reads the headings of one level and
 * parseBody fills each section, calling parseSections again for the level below. A stage that
 * reads a line belonging to someone else puts it back with back(), so nearly every loop exit
 * depends on the cursor being right. The first error ends the parse and no partial document is
 * returned.
 */
#include "present/parse.h"

#include <optional>

#include "base/stack.h"


#include "base/fs.h"
#include "base/log.h"
#include "present/directive.h"
#include "present/header.h"
#include "base/utf8.h"
#include "base/unicode.h"
#include "base/strings.h"
#include "base/quote.h"

namespace present {

namespace {

// The longest line, newline included, that the reader takes.
constexpr size_t maxLineSize = 64 * 1024;

// The lines of a file with a cursor; comment lines ("#" first) are passed
// over but keep their numbers.
class Lines {
 public:
  explicit Lines(std::vector<std::string_view> text) : text_(std::move(text)) {}

  // Leaves *out unchanged when no line is left, so callers have to test the result before using
  // the text.
  bool next(std::string_view* out) {
    while (true) {
      size_t current = line_++;
      if (current >= text_.size()) {
        // Holds the cursor at size + 1 however often the end is hit, so number() stays put and a
        // back() followed by next() fails again.
        line_ = text_.size() + 1;
        return false;
      }
      if (text_[current].empty() || text_[current][0] != '#') {
        *out = text_[current];
        return true;
      }
    }
  }

  bool nextNonEmpty(std::string_view* out) {
    while (next(out)) {
      if (!out->empty()) return true;
    }
    return false;
  }

  // Steps back so that the line just read is read again.
  void back() { line_--; }

  // The number of the line read last.
  int number() const { return int(line_); }

 private:
  std::vector<std::string_view> text_;
  size_t line_ = 0;
};

// The lines are views into content, which has to outlive them. "a\n\nb\n" gives three lines: the
// blank one counts, but the final newline opens no fourth.
base::Result<std::vector<std::string_view>> splitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    size_t nl = content.find('\n');
    std::string_view line = content.substr(0, nl);
    // The size leaves out the newline, hence >=: 65535 bytes and a newline just fit.
    if (line.size() >= maxLineSize) return base::Error("bufio.Scanner: token too long");
    content.remove_prefix(nl == std::string_view::npos ? content.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

// Reads up to and including the blank line that closes the header; a file that ends before it is
// an error.
base::Error parseHeader(Doc& doc, Lines& lines) {
  std::string_view text;
  if (!lines.nextNonEmpty(&text)) return base::Error("unexpected EOF; expected title");
  doc.Title = std::string(text);
  while (true) {
    if (!lines.next(&text)) return base::Error("unexpected EOF");
    if (text.empty()) return {};
    if (base::hasPrefix(text, "Tags:")) {
      std::string_view rest = text.substr(5);
      while (true) {
        size_t comma = rest.find(',');
        // Empty pieces are kept: "Tags: a,,b" gives "a", "" and "b".
        doc.Tags.emplace_back(base::trimSpace(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    } else if (Time t; ParseTime(text, &t)) {
      doc.Time = t;
    } else if (doc.Subtitle.empty()) {
      // The first line that is neither tags nor a date lands here; a second one is an error.
      doc.Subtitle = std::string(text);
    } else {
      return base::Error("unexpected header line: " + base::quote(text));
    }
  }
}

// An author line that reads as a URL becomes a link labelled with the line.
Element authorElement(const Context& ctx, std::string_view text) {
  std::string url;
  // The order of the tests decides: "@a:b" is a handle although it holds a colon, and text with
  // both a colon and a later @ is taken as a URL as it stands.
  if (base::hasPrefix(text, "@")) {
    url = "http://twitter.com/" + std::string(text.substr(1));
  } else if (text.find(':') != std::string_view::npos) {
    url = std::string(text);
  } else if (text.find('@') != std::string_view::npos) {
    url = "mailto:" + std::string(text);
  } else {
    return Text{{std::string(text)}, false};
  }
  auto u = ParseURL(url);
  if (!u.ok()) {
    if (ctx.Log) ctx.Log("Parse(" + base::quote(url) + "): " + u.error().message());
    return Text{{std::string(text)}, false};
  }
  return Link{*u, std::string(text)};
}

base::Result<std::vector<Author>> parseAuthors(const Context& ctx, Lines& lines) {
  std::string_view text;
  if (!lines.nextNonEmpty(&text)) return base::Error("unexpected EOF");
  // The loop below has to see this line itself, as it may already be the first heading; the author
  // list is then empty.
  lines.back();
  std::vector<Author> authors;
  bool open = false;  // an author is being read
  while (true) {
    // Only a "* " heading ends the authors, so a document without any section fails here.
    if (!lines.next(&text)) return base::Error("unexpected EOF");
    if (base::hasPrefix(text, "* ")) {
      lines.back();
      break;
    }
    if (open && text.empty()) {
      open = false;
      continue;
    }
    if (!open) {
      authors.emplace_back();
      open = true;
    }
    authors.back().Elem.push_back(authorElement(ctx, text));
  }
  return authors;
}

// The blank after the stars is required, so "**bold**" is ordinary text.
bool isHeading(std::string_view text) {
  size_t stars = 0;
  while (stars < text.size() && text[stars] == '*') stars++;
  return stars > 0 && stars < text.size() && text[stars] == ' ';
}

// A heading of the given prefix's level or higher ends the section.
bool endsSection(std::string_view text, std::string_view prefix) {
  // Within a "**" section, "* A" and "** B" end it, while "*** C" does not.
  return isHeading(text) && !base::hasPrefix(text, std::string(prefix) + "*");
}

std::string tabsToBlanks(std::string_view s) { return base::replaceAll(s, "\t", "    "); }

base::Result<std::vector<Section>> parseSections(const Context& ctx, const std::string& name, Lines& lines,
                                                 const std::vector<int>& number);

// A block indented like its first line, blank lines included.
Text preformatted(Lines& lines, std::string_view text, size_t indentSize, bool& ok) {
  // The indent is compared byte for byte, so a line indented with blanks does not continue a block
  // indented with a tab. Deeper lines keep their surplus.
  std::string_view indent = text.substr(0, indentSize);
  std::string block;
  bool first = true;
  while (ok && (base::hasPrefix(text, indent) || text.empty())) {
    // An empty line has no indent to remove; cutting it would run past its end.
    if (!text.empty()) text.remove_prefix(indentSize);
    if (!first) block += '\n';
    block += tabsToBlanks(text);
    first = false;
    ok = lines.next(&text);
  }
  // Gives back the line that ended the block. At the end of the file this only makes the caller's
  // next read fail again.
  lines.back();
  return Text{{std::string(base::trimRightFunc(block, base::unicode::isSpace))}, true};
}

// On entry text is the first nonblank line after the heading and ok tells whether there was one.
// On success either ok is false or text is the heading that ended the section, which the caller
// has to put back.
base::Error parseBody(const Context& ctx, const std::string& name, Lines& lines, Section& section,
                      const std::string& prefix, std::string_view& text, bool& ok) {
  // Each branch leaves the cursor before the first line it did not use, because the read at the
  // bottom of the loop fetches the next one. A heading that skips a level, such as "*** x"
  // directly under "*", matches no heading branch and becomes paragraph text.
  while (ok && !endsSection(text, prefix)) {
    if (!text.empty() && base::unicode::isSpace(base::utf8::decodeRune(text).r)) {
      size_t indent = 0;
      while (indent < text.size()) {
        auto r = base::utf8::decodeRune(text, indent);
        if (!base::unicode::isSpace(r.r)) break;
        indent += r.size;
      }
      // A line of white space alone is no block.
      if (indent < text.size()) section.Elem.push_back(preformatted(lines, text, indent, ok));
    } else if (base::hasPrefix(text, "- ")) {
      List list;
      while (ok && base::hasPrefix(text, "- ")) {
        list.Bullet.emplace_back(text.substr(2));
        ok = lines.next(&text);
      }
      lines.back();
      section.Elem.push_back(std::move(list));
    } else if (base::hasPrefix(text, prefix + "* ")) {
      // parseSections reads the heading itself, so it has to be unread first.
      lines.back();
      // One level of recursion per section level: deep documents carry on
      // on a fresh stack.
      std::optional<base::Result<std::vector<Section>>> subsections;
      base::deepCall([&] { subsections.emplace(parseSections(ctx, name, lines, section.Number)); });
      if (!subsections->ok()) return subsections->error();
      for (Section& s : **subsections) section.Elem.push_back(std::move(s));
    } else if (base::hasPrefix(text, ".")) {
      // The text starts with a dot, so there is at least one field.
      std::string_view command = base::fields(text)[0];
      DirectiveParser parser = FindDirective(command);
      if (!parser) {
        return base::Error(name + ":" + std::to_string(lines.number()) + ": unknown command " + base::quote(text) + "\n");
      }
      auto e = parser(ctx, name, lines.number(), text);
      if (!e.ok()) return e.error();
      section.Elem.push_back(std::move(*e));
    } else {
      Text para;
      // Runs to a blank line or a directive. Headings, bullets and indented lines are not looked
      // for, so without a blank line before them they join the paragraph.
      while (ok && !base::trimSpace(text).empty()) {
        if (text[0] == '.') {  // a directive ends the paragraph
          lines.back();
          break;
        }
        // A leading backslash lets a paragraph line begin with a dot: "\.code" is stored as
        // ".code".
        if (base::hasPrefix(text, "\\.")) text.remove_prefix(1);
        para.Lines.emplace_back(text);
        ok = lines.next(&text);
      }
      if (!para.Lines.empty()) section.Elem.push_back(std::move(para));
    }
    ok = lines.nextNonEmpty(&text);
  }
  return {};
}

base::Result<std::vector<Section>> parseSections(const Context& ctx, const std::string& name, Lines& lines,
                                                 const std::vector<int>& number) {
  // number is the parent's, so its size is the depth already reached: with 999 components one more
  // level is accepted, with 1000 it is refused.
  if (number.size() >= maxSectionDepth) {
    return base::Error(name + ":" + std::to_string(lines.number()) + ": sections nested deeper than " +
                       std::to_string(maxSectionDepth) + " levels");
  }
  std::vector<Section> sections;
  // One star more than the parent has number components: the children of 1.2 are headed by "***".
  std::string prefix(number.size() + 1, '*');
  for (int i = 1;; i++) {
    std::string_view text;
    if (!lines.nextNonEmpty(&text)) break;
    if (!base::hasPrefix(text, prefix + " ")) {
      // A heading of a higher level goes back to the caller, whose own loop decides whether it is
      // a sibling there.
      lines.back();
      break;
    }
    Section section;
    section.Number = number;
    section.Number.push_back(i);
    section.Title = std::string(text.substr(prefix.size() + 1));
    bool ok = lines.nextNonEmpty(&text);
    if (base::Error err = parseBody(ctx, name, lines, section, prefix, text, ok)) return err;
    // The next pass reads this heading again, either as the following section of this level or as
    // the end of the list.
    if (ok && isHeading(text)) lines.back();
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

Context DefaultContext() {
  Context ctx;
  ctx.ReadFile = [](const std::string& name) { return base::readFile(name); };
  ctx.Log = [](const std::string& message) { base::logLine(message); };
  return ctx;
}

// content has to stay alive during the call, as the lines are views into it; name only serves
// messages and directives here.
base::Result<Doc> Parse(const Context& ctx, std::string_view content, const std::string& name) {
  auto text = splitLines(content);
  if (!text.ok()) return text.error();
  Lines lines(std::move(*text));
  Doc doc;
  if (base::Error err = parseHeader(doc, lines)) return err;
  auto authors = parseAuthors(ctx, lines);
  if (!authors.ok()) return authors.error();
  doc.Authors = std::move(*authors);
  auto sections = parseSections(ctx, name, lines, {});
  if (!sections.ok()) return sections.error();
  doc.Sections = std::move(*sections);
  return doc;
}

}  // namespace present
