// The .code and .play directives: lines of a source file, chosen by an
// address, with OMIT lines left out and HL comments turned into highlights.
#include <re2/re2.h>

#include <vector>

#include "present/escape.h"
#include "present/address.h"
#include "present/directive.h"
#include "base/strings.h"
#include "base/filepath.h"

namespace present {

namespace {

// The patterns are ASCII; matching bytes keeps invalid UTF-8 in a line from
// hiding a match.
RE2::Options byteOptions() {
  RE2::Options opts;
  opts.set_encoding(RE2::Options::EncodingLatin1);
  return opts;
}

const RE2& highlightRE() {
  static const RE2 re(R"((\s+HL([a-zA-Z0-9_]*))$)", byteOptions());
  return re;
}

const RE2& hlCommentRE() {
  static const RE2 re(R"((.+) // HL(.*)$)", byteOptions());
  return re;
}

const RE2& codeRE() {
  static const RE2 re(R"(\.(code|play)\s+((?:(?:-edit|-numbers)\s+)*)([^\s]+)(?:\s+(.*))?$)", byteOptions());
  return re;
}

struct CodeLine {
  std::string text;
  int number;
  bool highlight = false;
};

// The lines of data[lo, hi), numbered as in the file, without OMIT lines and
// without empty lines at either end.
std::vector<CodeLine> codeLines(std::string_view data, size_t lo, size_t hi) {
  int number = 1;
  for (size_t i = 0; i < lo; i++) {
    if (data[i] == '\n') number++;
  }
  std::vector<CodeLine> lines;
  std::string_view rest = data.substr(lo, hi - lo);
  for (; !rest.empty(); number++) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // Like a line scanner, stop at a line too long to buffer.
    if (line.size() >= 64 * 1024) break;
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (base::hasSuffix(line, "OMIT")) continue;
    lines.push_back({std::string(line), number});
  }
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].text.empty()) first++;
  while (last > first && lines[last - 1].text.empty()) last--;
  return std::vector<CodeLine>(lines.begin() + first, lines.begin() + last);
}

std::string leadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && (s[n] == ' ' || s[n] == '\t')) n++;
  return std::string(s.substr(0, n));
}

std::string codeHTML(const std::vector<CodeLine>& lines, bool edit, bool numbers) {
  std::string out = "<pre";
  if (edit) out += " contenteditable=\"true\" spellcheck=\"false\"";
  if (numbers) out += " class=\"numbers\"";
  out += ">";
  for (const CodeLine& l : lines) {
    out += "<span num=\"" + std::to_string(l.number) + "\">";
    if (l.highlight) {
      out += escapeHTMLText(leadingBlanks(l.text)) + "<b>" + escapeHTMLText(base::trimSpace(l.text)) + "</b>";
    } else {
      out += escapeHTMLText(l.text);
    }
    out += "</span>\n";
  }
  out += "</pre>";
  return out;
}

}  // namespace

base::Result<Element> parseCode(const Context& ctx, const std::string& file, int line, std::string_view text) {
  std::string where = file + ":" + std::to_string(line) + ": ";
  std::string cmd(base::trimSpace(text));
  // A trailing highlight marker names the lines to emphasise.
  std::string highlight;
  re2::StringPiece marker, name;
  if (RE2::PartialMatch(cmd, highlightRE(), &marker, &name)) {
    highlight = std::string(name);
    cmd.resize(size_t(marker.data() - cmd.data()));
  }
  std::string command, flags, fileArg, addr;
  re2::StringPiece addrPiece;
  if (!RE2::PartialMatch(cmd, codeRE(), &command, &flags, &fileArg, &addrPiece)) {
    return base::Error(where + "syntax error for .code/.play invocation");
  }
  addr = std::string(base::trimSpace(std::string_view(addrPiece.data(), addrPiece.size())));
  std::string filename = base::filepath::join(base::filepath::dir(file), fileArg);
  auto data = ctx.ReadFile(filename);
  if (!data.ok()) return base::Error(where + data.error().message());
  // Without an address the whole file is shown.
  auto range = addr.empty() ? base::Result<ByteRange>(ByteRange{0, data->size()}) : AddrToByteRange(addr, 0, *data);
  if (!range.ok()) return base::Error(where + range.error().message());
  // Pattern matches can stop mid-line: widen the range to whole lines.
  std::string_view bytes = *data;
  size_t lo = range->lo, hi = range->hi;
  while (lo > 0 && bytes[lo - 1] != '\n') lo--;
  if (hi > 0) {
    while (hi < bytes.size() && bytes[hi - 1] != '\n') hi++;
  }
  // A search that wrapped around can end before it starts.
  if (lo > hi) return base::Error(where + "address out of range");
  std::vector<CodeLine> lines = codeLines(bytes, lo, hi);
  Code code;
  for (CodeLine& l : lines) {
    code.Raw += l.text + "\n";
    l.text = base::replaceAll(l.text, "\t", "    ");
    std::string before, after;
    if (RE2::PartialMatch(l.text, hlCommentRE(), &before, &after)) {
      l.text = before;
      l.highlight = after == highlight;
    }
  }
  code.Edit = flags.find("-edit") != std::string::npos;
  code.Text = codeHTML(lines, code.Edit, flags.find("-numbers") != std::string::npos);
  // Playground support is off, so .play renders as .code.
  code.Play = false;
  code.FileName = base::filepath::base(filename);
  code.Ext = std::string(base::filepath::ext(filename));
  return Element(std::move(code));
}

}  // namespace present
