// A compact text form of a parsed document, so tests compare whole results.
#pragma once

#include <string>
#include <variant>

#include "present/doc.h"
#include "base/quote.h"

namespace present {

// Declared ahead because dumpSection and dumpElem call each other: a section is itself an element
// and may hold more sections.
inline std::string dumpElem(const Element& e, const std::string& indent);

// Quoting keeps each entry on one output line and makes blanks and empty strings visible: {"a",
// ""} gives a blank, "a", a blank and "". An empty vector adds nothing.
inline std::string dumpLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += " " + base::quote(l);
  return out;
}

// Children are indented two blanks deeper than their section, so the nesting of the tree can be
// read from the dump.
inline std::string dumpSection(const Section& s, const std::string& indent) {
  std::string out = indent + "section " + s.FormattedNumber() + " " + base::quote(s.Title) + "\n";
  for (const Element& e : s.Elem) out += dumpElem(e, indent + "  ");
  return out;
}

// Tries the alternatives one by one. The last step uses std::get, which throws for anything but a
// Caption, so a new kind of element needs its own branch before it. Sizes print as height x width,
// and a size not given shows as 0.
inline std::string dumpElem(const Element& e, const std::string& indent) {
  if (const auto* t = std::get_if<Text>(&e)) return indent + (t->Pre ? "pre" : "text") + dumpLines(t->Lines) + "\n";
  if (const auto* l = std::get_if<List>(&e)) return indent + "list" + dumpLines(l->Bullet) + "\n";
  if (const auto* s = std::get_if<Section>(&e)) return dumpSection(*s, indent);
  if (const auto* c = std::get_if<Code>(&e)) return indent + "code " + c->FileName + " " + base::quote(c->Text) + "\n";
  if (const auto* i = std::get_if<Image>(&e)) {
    return indent + "image " + i->URL + " " + std::to_string(i->Height) + "x" + std::to_string(i->Width) + "\n";
  }
  if (const auto* f = std::get_if<Iframe>(&e)) {
    return indent + "iframe " + f->URL + " " + std::to_string(f->Height) + "x" + std::to_string(f->Width) + "\n";
  }
  if (const auto* l = std::get_if<Link>(&e)) return indent + "link " + l->URL.String() + " " + base::quote(l->Label) + "\n";
  if (const auto* h = std::get_if<HTML>(&e)) return indent + "html " + base::quote(h->HTML) + "\n";
  const auto& c = std::get<Caption>(e);
  return indent + "caption " + base::quote(c.Text) + "\n";
}

// Subtitle, time and tags get a line only when present, so a test also proves their absence. Tags
// holding one empty string still print, as tags "".
inline std::string dumpDoc(const Doc& d) {
  std::string out = "title " + base::quote(d.Title) + "\n";
  if (!d.Subtitle.empty()) out += "subtitle " + base::quote(d.Subtitle) + "\n";
  // Fields are padded with zeros: 9:05 on 29 Feb 2012 prints as 2012-02-29 09:05.
  if (d.Time.set) {
    char buf[64];
    snprintf(buf, sizeof buf, "time %04d-%02d-%02d %02d:%02d\n", d.Time.year, d.Time.month, d.Time.day, d.Time.hour,
             d.Time.minute);
    out += buf;
  }
  if (!d.Tags.empty()) out += "tags" + dumpLines(d.Tags) + "\n";
  for (const Author& a : d.Authors) {
    out += "author\n";
    for (const Element& e : a.Elem) out += dumpElem(e, "  ");
  }
  for (const Section& s : d.Sections) out += dumpSection(s, "");
  return out;
}

}  // namespace present
