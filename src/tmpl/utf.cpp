#include "tmpl/utf.h"

#include <cstdio>

namespace tmpl {

char32_t decodeRune(std::string_view s, size_t i, int* width) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  *width = 1;
  if (c < 0x80) return c;
  int n;
  char32_t r;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    n = 2, r = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, r = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, r = c & 0x07, min = 0x10000;
  } else {
    return kRuneError;
  }
  if (i + n > s.size()) return kRuneError;
  for (int k = 1; k < n; k++) {
    unsigned char cc = b(i + k);
    if ((cc & 0xC0) != 0x80) return kRuneError;
    r = (r << 6) | (cc & 0x3F);
  }
  if (r < min || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return kRuneError;
  *width = n;
  return r;
}

void appendRune(std::string& out, char32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  if (r < 0x80) {
    out += char(r);
  } else if (r < 0x800) {
    out += char(0xC0 | (r >> 6));
    out += char(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += char(0xE0 | (r >> 12));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  } else {
    out += char(0xF0 | (r >> 18));
    out += char(0x80 | ((r >> 12) & 0x3F));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  }
}

// An approximation of unicode.IsPrint good for the texts templates see:
// controls, separators other than the blank, and format characters are
// not printable.
bool isPrintRune(char32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r < 0x7F) return true;
  if (r < 0xA0) return false;
  if (r == 0xAD) return false;
  if (r >= 0x2000 && r <= 0x200F) return r < 0x200B;
  if (r >= 0x2028 && r <= 0x202F) return false;
  if (r >= 0x2060 && r <= 0x206F) return false;
  if (r == 0xFEFF || r == 0x3000 || r == 0x1680) return false;
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  if (r >= 0xE000 && r <= 0xF8FF) return false;
  if (r >= 0xD800 && r <= 0xDFFF) return false;
  if ((r & 0xFFFE) == 0xFFFE) return false;
  return r <= 0x10FFFF;
}

static void appendEscapedRune(std::string& out, char32_t r, int width, char q, std::string_view raw) {
  char buf[16];
  if (r == char32_t(q) || r == '\\') {
    out += '\\';
    out += char(r);
    return;
  }
  if (r == kRuneError && width == 1) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(raw[0]));
    out += buf;
    return;
  }
  if (isPrintRune(r)) {
    out.append(raw.substr(0, width));
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
  }
  if (r < ' ' || r == 0x7F) {
    std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(r));
  } else if (r < 0x10000) {
    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(r));
  } else {
    std::snprintf(buf, sizeof buf, "\\U%08x", unsigned(r));
  }
  out += buf;
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t r = decodeRune(s, i, &w);
    appendEscapedRune(out, r, w, '"', s.substr(i));
    i += w;
  }
  out += '"';
  return out;
}

std::string quoteRune(char32_t r) {
  std::string raw;
  appendRune(raw, r);
  std::string out = "'";
  int w;
  char32_t rr = decodeRune(raw, 0, &w);
  appendEscapedRune(out, rr, w, '\'', raw);
  out += '\'';
  return out;
}

static int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unquoteChar(std::string_view lit, size_t* i, char q, std::string& out, char32_t* rune) {
  size_t k = *i;
  if (k >= lit.size()) return false;
  char c = lit[k];
  if (c == q && (q == '\'' || q == '"')) return false;
  if (c != '\\') {
    int w;
    char32_t r = decodeRune(lit, k, &w);
    // A byte that is not UTF-8 reads as U+FFFD, as Go's unquoting does.
    appendRune(out, r);
    *rune = r;
    *i = k + w;
    return true;
  }
  if (k + 1 >= lit.size()) return false;
  char e = lit[k + 1];
  k += 2;
  char32_t r;
  switch (e) {
    case 'a': r = '\a'; break;
    case 'b': r = '\b'; break;
    case 'f': r = '\f'; break;
    case 'n': r = '\n'; break;
    case 'r': r = '\r'; break;
    case 't': r = '\t'; break;
    case 'v': r = '\v'; break;
    case '\\': r = '\\'; break;
    case '\'':
    case '"':
      if (e != q) return false;
      r = char32_t(e);
      break;
    case 'x':
    case 'u':
    case 'U': {
      int n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (k + n > lit.size()) return false;
      r = 0;
      for (int j = 0; j < n; j++) {
        int h = hexVal(lit[k + j]);
        if (h < 0) return false;
        r = r * 16 + char32_t(h);
      }
      k += n;
      if (e == 'x') {
        // A byte, not a rune.
        out += char(r);
        *rune = r;
        *i = k;
        return true;
      }
      if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return false;
      break;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      if (k + 2 > lit.size()) return false;
      r = char32_t(e - '0');
      for (int j = 0; j < 2; j++) {
        char d = lit[k + j];
        if (d < '0' || d > '7') return false;
        r = r * 8 + char32_t(d - '0');
      }
      k += 2;
      if (r > 255) return false;
      out += char(r);
      *rune = r;
      *i = k;
      return true;
    }
    default:
      return false;
  }
  appendRune(out, r);
  *rune = r;
  *i = k;
  return true;
}

base::Result<std::string> unquote(std::string_view lit) {
  base::Error bad("invalid syntax");
  if (lit.size() < 2) return bad;
  char q = lit.front();
  if (q != lit.back()) return bad;
  std::string_view body = lit.substr(1, lit.size() - 2);
  if (q == '`') {
    if (body.find('`') != std::string_view::npos) return bad;
    std::string out;
    for (char c : body) {
      if (c != '\r') out += c;
    }
    return out;
  }
  if (q != '"' && q != '\'') return bad;
  std::string out;
  size_t i = 0;
  int count = 0;
  while (i < body.size()) {
    if (body[i] == '\n') return bad;
    char32_t r;
    if (!unquoteChar(body, &i, q, out, &r)) return bad;
    count++;
  }
  if (q == '\'' && count != 1) return bad;
  return out;
}

std::string formatRuneU(char32_t r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(r));
  std::string out = buf;
  if (isPrintRune(r)) {
    out += " '";
    appendRune(out, r);
    out += "'";
  }
  return out;
}

}  // namespace tmpl
