// The document model of the present markup: what the parser yields and the
// page templates read.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "present/url.h"

namespace present {

// A day and time of day in UTC; a document without a date line has none.
struct Time {
  bool set = false;
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;

  // "2 January 2006": the day without a leading zero, the full month name.
  std::string Format() const;
};

struct Text {
  std::vector<std::string> Lines;
  bool Pre = false;  // a preformatted block: one line holding the whole block
};

struct List {
  std::vector<std::string> Bullet;
};

struct Code {
  std::string Text;  // finished HTML: a pre element with one span per line
  bool Play = false;
  bool Edit = false;
  std::string FileName;  // base name of the file the lines come from
  std::string Ext;
  std::string Raw;  // the selected lines as in the file, each ending in "\n"
};

struct Image {
  std::string URL;
  int64_t Width = 0;
  int64_t Height = 0;
};

struct Iframe {
  std::string URL;
  int64_t Width = 0;
  int64_t Height = 0;
};

struct Link {
  present::URL URL;
  std::string Label;
};

struct HTML {
  std::string HTML;  // inserted into pages unescaped
};

struct Caption {
  std::string Text;
};

struct Element;

struct Section {
  std::vector<int> Number;  // the parent's number and the 1-based index
  std::string Title;
  std::vector<Element> Elem;

  // Each component followed by a dot: "1.2.".
  std::string FormattedNumber() const;
  // The elements that are sections, in order.
  std::vector<const Section*> Sections() const;
};

struct Element : std::variant<Text, List, Section, Code, Image, Iframe, Link, HTML, Caption> {
  using variant::variant;

  // The name of the template that renders this kind: "text", "list", ...
  const char* TemplateName() const;
};

struct Author {
  std::vector<Element> Elem;

  // The leading run of Elem that are text elements.
  std::vector<const Text*> TextElem() const;
};

struct Doc {
  std::string Title;
  std::string Subtitle;
  present::Time Time;
  std::vector<Author> Authors;
  std::vector<Section> Sections;
  std::vector<std::string> Tags;
};

}  // namespace present
