/*
 * Gives page templates derived forms of the document model: dates and section numbers as text,
 * template names, and filtered views of element lists. Those views point into Elem, so they dangle
 * once that vector is changed or destroyed.
 */
#include "present/doc.h"

#include <string>

namespace present {

std::string Time::Format() const {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  // The zero time, as Go formats it.
  if (!set) return "1 January 0001";
  // Pads to four digits: year 33 prints as 0033.
  std::string year = std::to_string(this->year);
  while (year.size() < 4) year.insert(year.begin(), '0');
  return std::to_string(day) + " " + months[(month - 1) % 12] + " " + year;
}

std::string Section::FormattedNumber() const {
  std::string out;
  for (int n : Number) out += std::to_string(n) + ".";
  return out;
}

std::vector<const Section*> Section::Sections() const {
  std::vector<const Section*> out;
  for (const Element& e : Elem) {
    if (const auto* s = std::get_if<Section>(&e)) out.push_back(s);
  }
  return out;
}

const char* Element::TemplateName() const {
  // Has to keep the order of the alternatives in the Element variant, since index() picks the
  // name.
  static const char* const names[] = {"text", "list", "section", "code", "image", "iframe", "link", "html", "caption"};
  return names[index()];
}

std::vector<const Text*> Author::TextElem() const {
  std::vector<const Text*> out;
  for (const Element& e : Elem) {
    const auto* t = std::get_if<Text>(&e);
    // Text after the first element of another kind is left out.
    if (!t) break;
    out.push_back(t);
  }
  return out;
}

}  // namespace present
