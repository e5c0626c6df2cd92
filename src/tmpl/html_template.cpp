/*
 * Pairs each text template of a set with an HTML wrapper and has it escaped before it runs. The
 * wrappers share one name space, which Parse and New fill; Execute and ExecuteTemplate call
 * escapeHTMLTemplate while a wrapper's status is No, then run the text template. Both mark the
 * name space as escaped before any check, so even a failed execution closes the set to Parse.
 */
#include "tmpl/html_template.h"

#include "tmpl/html_escapers.h"
#include "tmpl/utf.h"

namespace tmpl {

base::Error escapeHTMLTemplate(HTMLNameSpace& ns, Template& text, const std::string& name);

// Members are initialised in declaration order, so each owner exists before the raw pointer taken
// from it. The map stores this, so the object must stay at its address.
HTMLTemplate::HTMLTemplate(std::string name)
    : ownedText_(std::make_unique<Template>(name)),
      text_(ownedText_.get()),
      ownedNS_(std::make_unique<HTMLNameSpace>()),
      ns_(ownedNS_.get()) {
  ns_->set[name] = this;
}

HTMLTemplate* HTMLTemplate::newInSet(std::string name, Template* text) {
  auto t = std::unique_ptr<HTMLTemplate>(new HTMLTemplate(text, ns_));
  HTMLTemplate* raw = t.get();
  // Reusing a name replaces the map entry only; the earlier wrapper stays in owned, so pointers to
  // it remain valid.
  ns_->owned.push_back(std::move(t));
  ns_->set[name] = raw;
  return raw;
}

HTMLTemplate* HTMLTemplate::New(std::string name) {
  Template* t = text_->New(name);
  return newInSet(std::move(name), t);
}

HTMLTemplate& HTMLTemplate::Funcs(const FuncMap& funcs) {
  text_->Funcs(funcs);
  return *this;
}

HTMLTemplate& HTMLTemplate::Delims(std::string left, std::string right) {
  text_->Delims(std::move(left), std::move(right));
  return *this;
}

bool HTMLTemplate::Option(std::string_view opt) { return text_->Option(opt); }

HTMLTemplate& HTMLTemplate::Release(int minor) {
  text_->Release(minor);
  return *this;
}

base::Error HTMLTemplate::Parse(std::string_view text) {
  if (ns_->escaped) return base::Error("html/template: cannot Parse after Execute");
  if (auto err = text_->Parse(text)) return err;
  // One Parse can define several templates, so the whole set is walked: new names get a wrapper,
  // known ones are pointed at the current text template.
  for (Template* v : text_->Templates()) {
    auto it = ns_->set.find(v->name());
    if (it == ns_->set.end()) {
      newInSet(v->name(), v);
    } else {
      it->second->text_ = v;
    }
  }
  return base::Error();
}

base::Error HTMLTemplate::escape() {
  ns_->escaped = true;
  if (escaped == Escaped::Failed) return base::Error(escapeErr);
  if (escaped == Escaped::No) {
    if (!text_->tree()) return base::Error("template: " + quote(name()) + " is an incomplete or empty template");
    return escapeHTMLTemplate(*ns_, *text_, name());
  }
  return base::Error();
}

base::Error HTMLTemplate::Execute(std::string& out, const Value& data) {
  if (auto err = escape()) return err;
  return text_->Execute(out, data);
}

base::Error HTMLTemplate::ExecuteTemplate(std::string& out, std::string_view name, const Value& data) {
  ns_->escaped = true;
  auto it = ns_->set.find(name);
  if (it == ns_->set.end()) return base::Error("html/template: " + quote(name) + " is undefined");
  HTMLTemplate* t = it->second;
  if (t->escaped == Escaped::Failed) return base::Error(t->escapeErr);
  if (!t->text_->tree() || !t->text_->tree()->root) {
    return base::Error("html/template: " + quote(name) + " is an incomplete template");
  }
  if (t->escaped == Escaped::No) {
    if (auto err = escapeHTMLTemplate(*ns_, *text_, std::string(name))) return err;
  }
  return t->text_->Execute(out, data);
}

HTMLTemplate* HTMLTemplate::Lookup(std::string_view name) const {
  auto it = ns_->set.find(name);
  return it == ns_->set.end() ? nullptr : it->second;
}

}  // namespace tmpl
