/*
 * Splits a raw URL into a URL struct and prints one back, decoding and encoding percent escapes by
 * rules that depend on the part of the URL. ParseURL cuts off the fragment; parseBody then peels
 * off scheme, query, authority and path in that order, each step working on what the one before
 * left over. Decoded path and fragment are stored beside their raw text, and printing prefers the
 * raw text when validEncoded accepts it. Errors travel up as values, and ParseURL puts the quoted
 * input in front of them.
 */
#include "present/url.h"
#include "base/strings.h"
#include "base/quote.h"


namespace present {

namespace {

// The same byte can be plain in one part and reserved in another: '?' is escaped in a path but
// stays as it is in a fragment.
enum class Mode { Path, Host, UserPassword, QueryComponent, Fragment };

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHex accepts; anything else yields a meaningless number. 'f' gives 'f'
// - 'a' + 10 = 15.
int unhex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Whether a byte must be percent-encoded in the given part of a URL.
bool shouldEscape(unsigned char c, Mode mode) {
  if (isAlnum(c)) return false;
  // Ports and bracketed addresses need their ':' and brackets kept in a host. Characters not
  // listed here go on to the common rules below.
  if (mode == Mode::Host) {
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+':
      case ',': case ';': case '=': case ':': case '[': case ']': case '<': case '>': case '"':
        return false;
    }
  }
  switch (c) {
    case '-': case '_': case '.': case '~':
      return false;
    case '$': case '&': case '+': case ',': case '/': case ':': case ';': case '=': case '?': case '@':
      switch (mode) {
        case Mode::Path: return c == '?';
        case Mode::UserPassword: return c == '@' || c == '/' || c == '?' || c == ':';
        case Mode::QueryComponent: return true;
        case Mode::Fragment: return false;
        // Of this group only '/', '?' and '@' get here for a host, the others having returned
        // above; they fall through to the final return and are escaped.
        case Mode::Host: break;
      }
  }
  if (mode == Mode::Fragment && (c == '!' || c == '(' || c == ')' || c == '*')) return false;
  return true;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. The unsigned loop
// variable keeps c >> 4 within 0 to 15: byte 0xE9 gives hex[14] and hex[9], "%E9".
std::string escape(std::string_view s, Mode mode) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c == ' ' && mode == Mode::QueryComponent) {
      out.push_back('+');
    } else if (shouldEscape(c, mode)) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}

// Turns escapes back into bytes and leaves a '+' as it is. Mode matters only for hosts, which have
// stricter rules.
base::Result<std::string> unescape(std::string_view s, Mode mode) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = s[i];
    if (c == '%') {
      // Both digits must lie inside s: for "%4" the sum i + 2 equals the size 2 and is rejected
      // before s[i + 2] is read. substr clamps at the end, so quoting a cut-off escape works too.
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) {
        return base::Error("invalid URL escape " + base::quote(s.substr(i, 3)));
      }
      // In hosts only non-ASCII bytes and %25 (for zones) may be encoded.
      if (mode == Mode::Host && unhex(s[i + 1]) < 8 && s.substr(i, 3) != "%25") {
        return base::Error("invalid URL escape " + base::quote(s.substr(i, 3)));
      }
      // "%41" gives 4 << 4 | 1 = 65, the letter A.
      out.push_back(char(unhex(s[i + 1]) << 4 | unhex(s[i + 2])));
      i += 2;
      continue;
    }
    if (mode == Mode::Host && c < 0x80 && shouldEscape(c, mode)) {
      return base::Error("invalid character " + base::quote(s.substr(i, 1)) + " in host name");
    }
    out.push_back(char(c));
  }
  return out;
}

// Whether s is already a valid encoding: reserved characters may stay.
bool validEncoded(std::string_view s, Mode mode) {
  for (unsigned char c : s) {
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+':
      case ',': case ';': case '=': case ':': case '@': case '[': case ']': case '%':
        continue;
      default:
        // A '%' was let through above without a look at its digits; for text stored by ParseURL,
        // unescape has already checked them.
        if (shouldEscape(c, mode)) return false;
    }
  }
  return true;
}

// Takes the colon along with the digits. An empty string and a lone ":" both pass, and the number
// has no upper limit here.
bool validOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

base::Result<std::string> parseHost(std::string_view host) {
  // A bracketed address has colons of its own, so only what follows the last ']' can be a port.
  // Without brackets the last colon starts it.
  if (base::hasPrefix(host, "[")) {
    size_t close = host.rfind(']');
    if (close == std::string_view::npos) return base::Error("missing ']' in host");
    std::string_view colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) return base::Error("invalid port " + base::quote(colonPort) + " after host");
  } else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    std::string_view colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) return base::Error("invalid port " + base::quote(colonPort) + " after host");
  }
  // The port is checked but not split off: "example.com:8080" is returned whole.
  return unescape(host, Mode::Host);
}

// Runs on the still encoded text, so '%' is allowed and its digits are left to unescape.
bool validUserinfo(std::string_view s) {
  for (unsigned char c : s) {
    if (isAlnum(c)) continue;
    switch (c) {
      case '-': case '.': case '_': case ':': case '~': case '!': case '$': case '&': case '\'':
      case '(': case ')': case '*': case '+': case ',': case ';': case '=': case '%': case '@':
        continue;
      default:
        return false;
    }
  }
  return true;
}

base::Error parseAuthority(URL& u, std::string_view authority) {
  // The last '@' separates user and host, so "a@b@host" has the userinfo "a@b".
  size_t at = authority.rfind('@');
  auto host = parseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
  if (!host.ok()) return host.error();
  u.Host = *host;
  if (at == std::string_view::npos) return {};
  std::string_view userinfo = authority.substr(0, at);
  if (!validUserinfo(userinfo)) return base::Error("net/url: invalid userinfo");
  // The first colon ends the name, so "u:p:q" has the password "p:q". Without a colon, substr(0,
  // npos) takes everything as the name.
  size_t colon = userinfo.find(':');
  auto name = unescape(userinfo.substr(0, colon), Mode::UserPassword);
  if (!name.ok()) return name.error();
  u.HasUser = true;
  u.Username = *name;
  if (colon != std::string_view::npos) {
    auto pass = unescape(userinfo.substr(colon + 1), Mode::UserPassword);
    if (!pass.ok()) return pass.error();
    // Tells "u:" with an empty password from "u" with none; String prints the colon only for the
    // former.
    u.HasPassword = true;
    u.Password = *pass;
  }
  return {};
}

// Everything but the fragment.
base::Error parseBody(URL& u, std::string_view raw) {
  for (unsigned char c : raw) {
    if (c < 0x20 || c == 0x7F) return base::Error("net/url: invalid control character in URL");
  }
  if (raw == "*") {
    u.Path = u.RawPath = "*";
    return {};
  }
  std::string_view rest = raw;
  for (size_t i = 0; i < raw.size(); i++) {
    unsigned char c = raw[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return base::Error("missing protocol scheme");
      for (char s : raw.substr(0, i)) u.Scheme.push_back(s >= 'A' && s <= 'Z' ? char(s - 'A' + 'a') : s);
      rest = raw.substr(i + 1);
    }
    break;
  }
  size_t q = rest.find('?');
  if (q != std::string_view::npos) {
    // A lone trailing '?' leaves no query text, so a flag keeps it for String.
    if (q == rest.size() - 1) {
      u.ForceQuery = true;
    } else {
      u.RawQuery = std::string(rest.substr(q + 1));
    }
    rest = rest.substr(0, q);
  }
  // With a scheme, a rest without a leading slash is opaque: "mailto:a@b" stores "a@b" and leaves
  // Path empty. Without one, "1a:b" is refused, as its colon could be taken for the end of a
  // scheme.
  if (!base::hasPrefix(rest, "/")) {
    if (!u.Scheme.empty()) {
      u.Opaque = std::string(rest);
      return {};
    }
    std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment.find(':') != std::string_view::npos) {
      return base::Error("first path segment in URL cannot contain colon");
    }
  }
  if ((!u.Scheme.empty() || !base::hasPrefix(rest, "///")) && base::hasPrefix(rest, "//")) {
    std::string_view authority = rest.substr(2);
    size_t slash = authority.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
    if (slash != std::string_view::npos) authority = authority.substr(0, slash);
    if (base::Error err = parseAuthority(u, authority)) return err;
  }
  auto path = unescape(rest, Mode::Path);
  if (!path.ok()) return path.error();
  u.Path = *path;
  u.RawPath = std::string(rest);
  return {};
}

}  // namespace

base::Result<URL> ParseURL(std::string_view raw) {
  URL u;
  size_t hash = raw.find('#');
  std::string_view body = raw.substr(0, hash);
  base::Error err = parseBody(u, body);
  // The fragment is decoded only if the body parsed, so the first error is the one reported.
  if (!err && hash != std::string_view::npos) {
    std::string_view frag = raw.substr(hash + 1);
    auto f = unescape(frag, Mode::Fragment);
    if (f.ok()) {
      u.Fragment = *f;
      u.RawFragment = std::string(frag);
    } else {
      err = f.error();
    }
  }
  if (err) return base::Error("parse " + base::quote(raw) + ": " + err.message());
  return u;
}

// The raw form keeps what decoding loses: "/a%2Fb" and "/a/b" have the same Path. RawPath is not
// compared with Path, so code that changes Path must update or clear RawPath too.
std::string URL::EscapedPath() const {
  if (!RawPath.empty() && validEncoded(RawPath, Mode::Path)) return RawPath;
  if (Path == "*") return "*";
  return escape(Path, Mode::Path);
}

std::string URL::EscapedFragment() const {
  if (!RawFragment.empty() && validEncoded(RawFragment, Mode::Fragment)) return RawFragment;
  return escape(Fragment, Mode::Fragment);
}

std::string URL::String() const {
  std::string out;
  if (!Scheme.empty()) out += Scheme + ":";
  if (!Opaque.empty()) {
    out += Opaque;
  } else {
    if (!Scheme.empty() || !Host.empty() || HasUser) {
      // A scheme with nothing behind it prints as "http:", without slashes.
      if (!Host.empty() || !Path.empty() || HasUser) out += "//";
      if (HasUser) {
        out += escape(Username, Mode::UserPassword);
        if (HasPassword) out += ":" + escape(Password, Mode::UserPassword);
        out += "@";
      }
      out += escape(Host, Mode::Host);
    }
    std::string path = EscapedPath();
    // Keeps a relative path from running into the host name.
    if (!path.empty() && path[0] != '/' && !Host.empty()) out += "/";
    // A first segment with a colon would read as a scheme.
    if (out.empty() && path.substr(0, path.find('/')).find(':') != std::string::npos) out += "./";
    out += path;
  }
  if (ForceQuery || !RawQuery.empty()) out += "?" + RawQuery;
  if (!Fragment.empty()) out += "#" + EscapedFragment();
  return out;
}

}  // namespace present
