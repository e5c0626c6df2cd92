/*
 * Feeds a table of strings to ParseURL and checks the outcome against values recorded from Go's
 * net/url. A row that parses is compared by its rebuilt text, its scheme and whether it is
 * absolute; a row that fails is compared by its exact error message. The table mixes web, mail and
 * relative URLs with malformed hosts, ports and escapes.
 */
#include "present/url.h"

#include <gtest/gtest.h>

namespace present {
namespace {

// When err is set, str, scheme and abs are placeholders and are not compared. In the other rows
// abs is true exactly where scheme is not empty.
struct URLCase {
  const char* in;
  const char* str;  // String() of the parsed URL
  const char* scheme;
  bool abs;
  const char* err;  // the error text, or empty when parsing succeeds
};

// Recorded from tests/oracle/present/url_oracle.go (net/url of Go 1.19).
const URLCase urlCases[] = {
    {"http://golang.org", "http://golang.org", "http", true, ""},
    {"https://golang.org/doc/faq#x", "https://golang.org/doc/faq#x", "https", true, ""},
    {"HTTP://Example.COM/a b", "http://Example.COM/a%20b", "http", true, ""},
    {"mailto:gopher@golang.org", "mailto:gopher@golang.org", "mailto", true, ""},
    {"http://twitter.com/golang", "http://twitter.com/golang", "http", true, ""},
    {"Web: http://x.org", "web: http://x.org", "web", true, ""},
    {"Mr Smith: hello", "", "", false, "parse \"Mr Smith: hello\": first path segment in URL cannot contain colon"},
    {":foo", "", "", false, "parse \":foo\": missing protocol scheme"},
    {"/path/to?q=1", "/path/to?q=1", "", false, ""},
    {"foo", "foo", "", false, ""},
    {"http://[::1]:80/x", "http://[::1]:80/x", "http", true, ""},
    {"http://h:port/", "", "", false, "parse \"http://h:port/\": invalid port \":port\" after host"},
    {"http://a b.com/", "", "", false, "parse \"http://a b.com/\": invalid character \" \" in host name"},
    {"http://x.org/%zz", "", "", false, "parse \"http://x.org/%zz\": invalid URL escape \"%zz\""},
    {"http://x.org/%41%2F", "http://x.org/%41%2F", "http", true, ""},
    {"http://user:pa ss@h/", "", "", false, "parse \"http://user:pa ss@h/\": net/url: invalid userinfo"},
    {"http://us%40er@h/p", "http://us%40er@h/p", "http", true, ""},
    {"javascript:alert(1)", "javascript:alert(1)", "javascript", true, ""},
    {"http://x.org/?", "http://x.org/?", "http", true, ""},
    {"http://x.org/p#frag ment", "http://x.org/p#frag%20ment", "http", true, ""},
    {"a:b/c", "a:b/c", "a", true, ""},
    {"http://x.org/\x01", "", "", false, "parse \"http://x.org/\\x01\": net/url: invalid control character in URL"},
    {"//host/path", "//host/path", "", false, ""},
    {"///three", "///three", "", false, ""},
    {"http://x.org/é", "http://x.org/%C3%A9", "http", true, ""},
    {"ftp://x.org/a;b,c=d", "ftp://x.org/a;b,c=d", "ftp", true, ""},
    {"http://[::1/", "", "", false, "parse \"http://[::1/\": missing ']' in host"},
    {"*", "*", "", false, ""},
    {"", "", "", false, ""},
};

TEST(URL, ParseAndStringAsNetURL) {
  for (const URLCase& c : urlCases) {
    SCOPED_TRACE(c.in);
    auto u = ParseURL(c.in);
    // An empty err means that parsing must succeed. The continue is needed because a failed result
    // has no URL to inspect.
    if (*c.err) {
      ASSERT_FALSE(u.ok());
      EXPECT_EQ(u.error().message(), c.err);
      continue;
    }
    // A failure here leaves the whole test, so later rows are not tried.
    ASSERT_TRUE(u.ok()) << u.error().message();
    EXPECT_EQ(u->String(), c.str);
    EXPECT_EQ(u->Scheme, c.scheme);
    EXPECT_EQ(u->IsAbs(), c.abs);
  }
}

}  // namespace
}  // namespace present
