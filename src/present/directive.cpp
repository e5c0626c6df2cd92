/*
 * Turns the text of a directive into an Element. FindDirective picks the parser by name, and the
 * parser then receives text that still begins with that name, so split arguments start at index 1.
 * The image and iframe parsers share one template, while the HTML parser reads its content through
 * the context.
 */
#include "present/directive.h"

#include <cstdint>
#include <limits>
#include <vector>
#include "base/strings.h"
#include "base/quote.h"
#include "base/filepath.h"


namespace present {

namespace {

base::Error badArgument(const std::string& file, int line, std::string_view arg) {
  return base::Error(file + ":" + std::to_string(line) + " bad code argument " + base::quote(arg));
}

// Size arguments: decimal numbers, or "_" for one left unset.
base::Result<std::vector<int64_t>> sizeArgs(const std::string& file, int line,
                                            const std::vector<std::string_view>& args) {
  std::vector<int64_t> out;
  for (std::string_view a : args) {
    if (a == "_") {
      // An unset size is stored as 0, the same as a written "0".
      out.push_back(0);
      continue;
    }
    int64_t n = 0;
    for (char c : a) {
      // Only digits pass, so signs and decimal points are rejected.
      if (c < '0' || c > '9') return badArgument(file, line, a);
      // Tests before multiplying, since signed overflow is undefined. The bound is exact: the
      // largest int64_t value itself is still accepted.
      if (n > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return badArgument(file, line, a);
      n = n * 10 + (c - '0');
    }
    out.push_back(n);
  }
  return out;
}

// The URL and sizes shared by .image and .iframe.
template <typename T>
base::Result<Element> sizedElement(const std::string& file, int line, std::string_view text, const char* kind) {
  std::vector<std::string_view> args = base::fields(text);
  auto invocation = [&] { return base::Error(std::string("incorrect ") + kind + " invocation: " + base::quote(text)); };
  if (args.size() < 2) return invocation();
  T elem;
  elem.URL = std::string(args[1]);
  auto sizes = sizeArgs(file, line, std::vector<std::string_view>(args.begin() + 2, args.end()));
  // A malformed size is reported ahead of a wrong number of sizes.
  if (!sizes.ok()) return sizes.error();
  if (sizes->size() == 2) {
    // Height comes first: "300 400" means 300 high and 400 wide. With no sizes the element keeps
    // its defaults; one size, or more than two, is an error.
    elem.Height = (*sizes)[0];
    elem.Width = (*sizes)[1];
  } else if (!sizes->empty()) {
    return invocation();
  }
  return Element(std::move(elem));
}

base::Result<Element> parseImage(const Context&, const std::string& file, int line, std::string_view text) {
  return sizedElement<Image>(file, line, text, "image");
}

base::Result<Element> parseIframe(const Context&, const std::string& file, int line, std::string_view text) {
  return sizedElement<Iframe>(file, line, text, "iframe");
}

base::Result<Element> parseLink(const Context&, const std::string&, int, std::string_view text) {
  std::vector<std::string_view> args = base::fields(text);
  if (args.size() < 2) return base::Error("incorrect link invocation: " + base::quote(text));
  auto u = ParseURL(args[1]);
  if (!u.ok()) return u.error();
  std::string label;
  if (args.size() > 2) {
    for (size_t i = 2; i < args.size(); i++) {
      // Words are rejoined with single spaces, so longer gaps in the label collapse.
      if (i > 2) label += ' ';
      label.append(args[i]);
    }
  } else {
    // The URL's text without its scheme, removed once wherever it stands.
    std::string scheme = u->Scheme == "mailto" ? "mailto:" : u->Scheme + "://";
    // For "mailto:a" the label becomes "a". Without a scheme the search is for "://", and when
    // that is absent the label stays whole.
    label = u->String();
    size_t at = label.find(scheme);
    if (at != std::string::npos) label.erase(at, scheme.size());
  }
  // The label is built before this point because u is moved from here.
  return Element(Link{std::move(*u), std::move(label)});
}

base::Result<Element> parseHTML(const Context& ctx, const std::string& file, int, std::string_view text) {
  std::vector<std::string_view> args = base::fields(text);
  if (args.size() != 2) return base::Error("invalid .html args");
  // The path is taken relative to the directory of the file holding the directive, not the working
  // directory.
  auto content = ctx.ReadFile(base::filepath::join(base::filepath::dir(file), args[1]));
  if (!content.ok()) return content.error();
  return Element(HTML{std::move(*content)});
}

base::Result<Element> parseCaption(const Context&, const std::string&, int, std::string_view text) {
  // Relies on text starting with ".caption", since removing more characters than the view holds is
  // undefined. Unlike the parsers that split into fields, this one keeps the spacing inside the
  // caption.
  text.remove_prefix(std::string_view(".caption").size());
  return Element(Caption{std::string(base::trimSpace(text))});
}

}  // namespace

// Names must match exactly, including the dot and the case. An unknown name gives nullptr, so the
// result has to be tested before it is called.
DirectiveParser FindDirective(std::string_view name) {
  if (name == ".code" || name == ".play") return parseCode;
  if (name == ".image") return parseImage;
  if (name == ".iframe") return parseIframe;
  if (name == ".link") return parseLink;
  if (name == ".html") return parseHTML;
  if (name == ".caption") return parseCaption;
  return nullptr;
}

}  // namespace present
