// HTML templates: text templates whose actions are escaped for the HTML
// context they appear in, as Go's html/template does. The interface is
// that of Template; values marked Safe::HTML (URL, JS, CSS, ...) pass
// unescaped in their own context. Escaping happens on the first
// execution of each template, after which the set takes no more Parse.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "tmpl/template.h"
#include "tmpl/value.h"

namespace tmpl {

class HTMLTemplate;

struct HTMLNameSpace {
  std::map<std::string, HTMLTemplate*, std::less<>> set;
  bool escaped = false;
  std::deque<std::unique_ptr<HTMLTemplate>> owned;
};

class HTMLTemplate {
 public:
  explicit HTMLTemplate(std::string name);
  HTMLTemplate(const HTMLTemplate&) = delete;
  HTMLTemplate& operator=(const HTMLTemplate&) = delete;

  const std::string& name() const { return text_->name(); }
  HTMLTemplate* New(std::string name);
  HTMLTemplate& Funcs(const FuncMap& funcs);
  HTMLTemplate& Delims(std::string left, std::string right);
  bool Option(std::string_view opt);
  // Follows Go 1.<minor>'s html/template (and text/template beneath it).
  HTMLTemplate& Release(int minor);

  // Fails once any template of the set has been executed.
  base::Error Parse(std::string_view text);

  // Escapes the template on first use; an escaping error is returned by
  // every later execution too.
  base::Error Execute(std::string& out, const Value& data);
  base::Error ExecuteTemplate(std::string& out, std::string_view name, const Value& data);

  HTMLTemplate* Lookup(std::string_view name) const;
  std::string DefinedTemplates() const { return text_->DefinedTemplates(); }

  // The underlying text template (after escaping, its trees hold the
  // escaper calls).
  Template& text() const { return *text_; }

 private:
  friend class HTMLEscapeAccess;
  HTMLTemplate(Template* text, HTMLNameSpace* ns) : text_(text), ns_(ns) {}
  HTMLTemplate* newInSet(std::string name, Template* text);
  base::Error escape();

  // The first template owns the text set and the name space.
  std::unique_ptr<Template> ownedText_;
  Template* text_;
  std::unique_ptr<HTMLNameSpace> ownedNS_;
  HTMLNameSpace* ns_;

 public:
  // Escaping status: not yet, done, or failed with escapeErr.
  enum class Escaped { No, OK, Failed };
  Escaped escaped = Escaped::No;
  std::string escapeErr;
};

}  // namespace tmpl
