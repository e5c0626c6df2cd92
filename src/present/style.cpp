#include "present/escape.h"
#include "present/style.h"

#include <vector>

#include "present/url.h"
#include "base/utf8.h"
#include "base/unicode.h"
#include "base/strings.h"

namespace present {

namespace {

std::string font(std::string_view s);

// The only punctuation allowed around a styled word.
bool isPunct(base::rune r) {
  switch (r) {
    case '.': case ',': case ';': case ':': case '(': case ')': case '!': case '?':
    case 0x2014: case 0x2013: case '\'': case '"':
      return true;
    default:
      return false;
  }
}

bool allPunct(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto r = base::utf8::decodeRune(s, i);
    if (!isPunct(r.r)) return false;
    i += r.size;
  }
  return true;
}

std::string renderLink(std::string_view href, std::string_view label) {
  std::string text = font(label);
  if (text.empty()) text = std::string(href);
  // Only absolute links open a new window.
  std::string target = "_blank";
  auto u = ParseURL(href);
  if (u.ok() && (!u->IsAbs() || u->Scheme == "javascript")) target = "_self";
  return "<a href=\"" + std::string(href) + "\" target=\"" + target + "\">" + text + "</a>";
}

// Finds "]]" in a text and remembers its last answers, so that a line of
// many words that open links is read in linear time.
struct CloseFinder {
  std::string_view text;
  size_t lastFrom = std::string_view::npos;
  size_t lastEnd = 0;

  size_t find(size_t from) {
    // No "]]" starts in [lastFrom, lastEnd), so the answer stands.
    if (lastFrom != std::string_view::npos && from >= lastFrom && from <= lastEnd) return lastEnd;
    lastFrom = from;
    lastEnd = text.find("]]", from);
    return lastEnd;
  }
};

// A link at the start of s: its HTML and the bytes it spans, or a zero
// length. A finder, when given, covers the text s ends.
std::pair<std::string, size_t> inlineLink(std::string_view s, CloseFinder* finder = nullptr) {
  if (!base::hasPrefix(s, "[[")) return {"", 0};
  // The URL runs to the first "]" and may not hold any of these.
  size_t urlEnd = s.find_first_of("<>\"{}|\\^[] `]", 2);
  if (urlEnd == std::string_view::npos || s[urlEnd] != ']') return {"", 0};
  std::string_view raw = s.substr(2, urlEnd - 2);
  size_t end;
  if (finder) {
    size_t offset = size_t(s.data() - finder->text.data());
    end = finder->find(offset + urlEnd);
    if (end != std::string_view::npos) end -= offset;
  } else {
    end = s.find("]]", urlEnd);
  }
  if (end == std::string_view::npos) return {"", 0};
  if (urlEnd == end) {
    std::string_view simple;
    if (auto u = ParseURL(raw); u.ok()) {
      if (base::hasPrefix(raw, u->Scheme + "://")) {
        simple = raw.substr(u->Scheme.size() + 3);
      } else if (base::hasPrefix(raw, u->Scheme + ":")) {
        simple = raw.substr(u->Scheme.size() + 1);
      }
    }
    return {renderLink(raw, simple), end + 2};
  }
  if (s.substr(urlEnd, 2) != "][") return {"", 0};
  return {renderLink(raw, s.substr(urlEnd + 2, end - urlEnd - 2)), end + 2};
}

// Words and runs of white space; a link is one word even when it holds
// blanks or sits inside a longer word.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> words;
  size_t start = 0;
  CloseFinder finder{s};
  auto addWord = [&](size_t end) {
    size_t open = s.substr(start, end - start).find("[[");
    if (open != std::string_view::npos) {
      size_t n = inlineLink(s.substr(start + open), &finder).second;
      if (n > 0) {
        if (open > 0) words.push_back(s.substr(start, open));
        words.push_back(s.substr(start + open, n));
        start += open + n;
        return;
      }
    }
    words.push_back(s.substr(start, end - start));
    start = end;
  };
  bool wasSpace = false;
  for (size_t i = 0; i < s.size();) {
    auto r = base::utf8::decodeRune(s, i);
    bool space = base::unicode::isSpace(r.r);
    if (i > start && space != wasSpace) addWord(i);
    wasSpace = space;
    i += r.size;
  }
  while (start < s.size()) addWord(s.size());
  return words;
}

// The word with its markers turned into elements, or the word unchanged.
std::string styleWord(std::string_view word) {
  if (auto [html, n] = inlineLink(word); n > 0) return html;
  size_t first = word.find_first_of("_*`");
  if (first == std::string_view::npos || !allPunct(word.substr(0, first))) return std::string(word);
  char marker = word[first];
  size_t last = word.rfind(marker);
  if (last == first || !allPunct(word.substr(last + 1))) return std::string(word);
  const char* tag = marker == '_' ? "i" : marker == '*' ? "b" : "code";
  std::string out(word.substr(0, first));
  out += "<" + std::string(tag) + ">";
  for (size_t i = first + 1; i < last;) {
    auto r = base::utf8::decodeRune(word, i);
    if (r.r != base::rune(marker)) {
      base::utf8::encodeRune(out, r.r);
      i += r.size;
    } else if (word[i + 1] == marker) {
      // A doubled marker is the character itself; the pair may end at the
      // closing marker.
      out.push_back(marker);
      i += 2;
    } else {
      out.push_back(' ');
      i++;
    }
  }
  out += "</" + std::string(tag) + ">";
  out.append(word.substr(last + 1));
  return out;
}

std::string font(std::string_view s) {
  if (s.find_first_of("[`_*") == std::string_view::npos) return std::string(s);
  std::string out;
  for (std::string_view word : split(s)) {
    if (word.size() < 2) {
      out.append(word);
    } else {
      out += styleWord(word);
    }
  }
  return out;
}

}  // namespace

std::string Style(std::string_view s) { return font(escapeHTML(s)); }

}  // namespace present
