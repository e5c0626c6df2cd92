// Rendering a parsed document through the page templates: the document
// model as template values, the functions "elem", "style" and "playable",
// and the template set of a page.
#include <memory>
#include <variant>

#include "presenthtml/render.h"
#include "present/style.h"
#include "tmpl/html_template.h"
#include "base/filepath.h"
#include "base/stack.h"

namespace presenthtml {

namespace {

using tmpl::Value;

// The HTML templates escape every value for its context; what "elem",
// "style" and code blocks return is already HTML.
struct Renderer {
  // The set in which "elem" looks up its templates; not owned, and it must be filled in before
  // anything is executed.
  tmpl::HTMLTemplate* set = nullptr;

  Value text(const std::string& s) const { return Value(s); }
  // Marks the string as finished HTML so that the template does not escape it again; pass only
  // text that already is HTML.
  Value html(const std::string& s) const { return Value::safe(tmpl::Safe::HTML, s); }

  Value strings(const std::vector<std::string>& items, bool printed) const {
    std::vector<Value> out;
    for (const std::string& s : items) out.push_back(printed ? text(s) : Value(s));
    return Value::list(std::move(out), "[]string");
  }

  Value templateValue() const { return tmpl::record(std::make_shared<tmpl::Struct>("*template.Template")); }

  // Starts the record for one kind of element. TemplateName must equal a {{define}} in the action
  // template, since "elem" looks the template up by it. The lambda keeps only the pointer, so name
  // has to be a string literal or live as long.
  std::shared_ptr<tmpl::Struct> kind(const char* type, const char* name) const {
    auto s = std::make_shared<tmpl::Struct>(std::string("present.") + type);
    s->addMethod("TemplateName", [name] { return Value(name); });
    return s;
  }

  // Recurses with elem: a subsection is an element of its parent, so the whole tree below sec is
  // converted in one call.
  Value section(const present::Section& sec) const {
    auto s = kind("Section", "section");
    std::vector<Value> number;
    for (int n : sec.Number) number.push_back(Value(n));
    s->add("Number", Value::list(std::move(number), "[]int"));
    s->add("Title", text(sec.Title));
    // Subsections are built once and shared by Elem and Sections, so that
    // deep nesting costs linear time.
    std::vector<Value> items, subs;
    for (const present::Element& e : sec.Elem) {
      items.push_back(elem(e));
      // Adds the value just built rather than converting e a second time.
      if (std::holds_alternative<present::Section>(e)) subs.push_back(items.back());
    }
    s->add("Elem", Value::list(std::move(items), "[]present.Elem"));
    s->add("Template", templateValue());
    // Computed now and captured by value, so the record does not refer back to sec.
    s->addMethod("FormattedNumber", [n = sec.FormattedNumber()] { return Value(n); });
    s->addMethod("Sections", [v = Value::list(std::move(subs), "[]present.Section")] { return v; });
    return tmpl::record(s);
  }

  // Maps each alternative of the element variant to a record whose field names are the ones the
  // templates read.
  Value elem(const present::Element& e) const {
    if (const auto* t = std::get_if<present::Text>(&e)) {
      auto s = kind("Text", "text");
      s->add("Lines", strings(t->Lines, t->Pre));
      s->add("Pre", Value(t->Pre));
      return tmpl::record(s);
    }
    if (const auto* l = std::get_if<present::List>(&e)) {
      auto s = kind("List", "list");
      s->add("Bullet", strings(l->Bullet, false));
      return tmpl::record(s);
    }
    if (const auto* sec = std::get_if<present::Section>(&e)) return section(*sec);
    if (const auto* c = std::get_if<present::Code>(&e)) {
      auto s = kind("Code", "code");
      // The text of a code block is already HTML; escaping it again would show its tags as text.
      s->add("Text", html(c->Text));
      s->add("Play", Value(c->Play));
      s->add("Edit", Value(c->Edit));
      s->add("FileName", Value(c->FileName));
      s->add("Ext", Value(c->Ext));
      s->add("Raw", Value(c->Raw));
      return tmpl::record(s);
    }
    if (const auto* i = std::get_if<present::Image>(&e)) {
      auto s = kind("Image", "image");
      s->add("URL", text(i->URL));
      s->add("Width", Value(i->Width));
      s->add("Height", Value(i->Height));
      return tmpl::record(s);
    }
    if (const auto* f = std::get_if<present::Iframe>(&e)) {
      auto s = kind("Iframe", "iframe");
      s->add("URL", text(f->URL));
      s->add("Width", Value(f->Width));
      s->add("Height", Value(f->Height));
      return tmpl::record(s);
    }
    if (const auto* l = std::get_if<present::Link>(&e)) {
      auto s = kind("Link", "link");
      // Printed back from the parsed URL and left as plain text, so the template escapes it for
      // the href attribute.
      s->add("URL", text(l->URL.String()));
      s->add("Label", Value(l->Label));
      return tmpl::record(s);
    }
    if (const auto* h = std::get_if<present::HTML>(&e)) {
      auto s = kind("HTML", "html");
      // Reaches the page unescaped, exactly as the document holds it.
      s->add("HTML", html(h->HTML));
      return tmpl::record(s);
    }
    // Caption is what remains once the tests above fail. An alternative added to the variant needs
    // its own branch, because std::get throws for anything but a Caption.
    const auto& c = std::get<present::Caption>(e);
    auto s = kind("Caption", "caption");
    s->add("Text", text(c.Text));
    return tmpl::record(s);
  }

  Value elems(const std::vector<present::Element>& items) const {
    std::vector<Value> out;
    for (const present::Element& e : items) out.push_back(elem(e));
    return Value::list(std::move(out), "[]present.Elem");
  }

  Value time(const present::Time& t) const {
    auto s = std::make_shared<tmpl::Struct>("time.Time");
    // Lets the slide page leave out the date line when the document gives no date.
    s->addMethod("IsZero", [set = t.set] { return Value(!set); });
    tmpl::Func format;
    format.minArgs = format.maxArgs = 1;
    format.typeName = "func(string) string";
    format.body = [t](tmpl::Args args) -> base::Result<Value> {
      // The pages only ask for the day, the month name and the year.
      if (args[0].kind() != tmpl::Kind::String || args[0].asString() != "2 January 2006") {
        return base::Error("unsupported time layout");
      }
      return Value(t.Format());
    };
    s->addMethod("Format", std::move(format));
    return tmpl::record(s);
  }

  // Builds the root value of a page; its fields and methods are the names used directly under the
  // "root" templates.
  Value doc(const present::Doc& d) const {
    auto s = std::make_shared<tmpl::Struct>("present.Doc");
    s->add("Title", text(d.Title));
    s->add("Subtitle", text(d.Subtitle));
    s->add("Time", time(d.Time));
    std::vector<Value> authors;
    for (const present::Author& a : d.Authors) {
      auto author = std::make_shared<tmpl::Struct>("present.Author");
      author->add("Elem", elems(a.Elem));
      std::vector<Value> texts;
      // TextElem holds only the leading text elements. For text, text, link, text it has two
      // entries, the loop stopping at the link, while Elem keeps all four.
      for (const present::Element& e : a.Elem) {
        if (!std::holds_alternative<present::Text>(e)) break;
        texts.push_back(elem(e));
      }
      author->addMethod("TextElem", [v = Value::list(std::move(texts), "[]present.Elem")] { return v; });
      authors.push_back(tmpl::record(author));
    }
    s->add("Authors", Value::list(std::move(authors), "[]present.Author"));
    std::vector<Value> sections;
    for (const present::Section& sec : d.Sections) sections.push_back(section(sec));
    s->add("Sections", Value::list(std::move(sections), "[]present.Section"));
    s->add("Tags", strings(d.Tags, true));
    s->add("Template", templateValue());
    s->add("PlayEnabled", Value(false));
    return tmpl::record(s);
  }

  // "elem" renders an element through the template named after its kind.
  tmpl::FuncMap funcs() const {
    tmpl::FuncMap m;
    tmpl::Func elemFn;
    elemFn.minArgs = elemFn.maxArgs = 2;
    elemFn.typeName = "func(*template.Template, present.Elem) (template.HTML, error)";
    elemFn.body = [this](tmpl::Args args) -> base::Result<Value> {
      const Value& e = args[1];
      // Only records made by kind() have a TemplateName; any other value gives the error below
      // instead of a template lookup.
      const tmpl::Func* name = e.kind() == tmpl::Kind::Record ? e.asRecord().method("TemplateName") : nullptr;
      if (!name) return base::Error("wrong type for value; expected present.Elem; got " + e.typeName());
      auto n = name->body({});
      if (!n.ok()) return n.error();
      std::string out;
      // Renders into a string of its own, since the result is a value for the calling template to
      // insert. On an error the partial text of this element is dropped. Templates that call
      // "elem" again nest here, one level per subsection.
      if (base::Error err = set->ExecuteTemplate(out, n->asString(), e)) return err;
      return html(out);
    };
    m["elem"] = std::move(elemFn);
    tmpl::Func styleFn;
    styleFn.minArgs = styleFn.maxArgs = 1;
    styleFn.typeName = "func(string) template.HTML";
    styleFn.body = [this](tmpl::Args args) -> base::Result<Value> {
      if (args[0].kind() != tmpl::Kind::String) {
        return base::Error("wrong type for value; expected string; got " + args[0].typeName());
      }
      // Style has escaped the text already, so its result is marked as HTML.
      return html(present::Style(args[0].asString()));
    };
    m["style"] = std::move(styleFn);
    tmpl::Func playableFn;
    playableFn.minArgs = playableFn.maxArgs = 1;
    playableFn.typeName = "func(present.Code) bool";
    playableFn.body = [](tmpl::Args) -> base::Result<Value> { return Value(false); };
    m["playable"] = std::move(playableFn);
    return m;
  }
};

}  // namespace

// The document is parsed before its extension is looked up, so a file that fails to parse reports
// that error first.
base::Error RenderDoc(std::string& out, const std::string& path) {
  auto doc = parse(path, 0);
  if (!doc.ok()) return doc.error();
  std::string ext = std::string(base::filepath::ext(path));
  auto page = extensions_tmpl.find(ext);
  if (page == extensions_tmpl.end()) return base::Error("no template for extension " + ext);
  // r is declared before base and thus destroyed after it, which keeps the this pointer inside the
  // functions valid for as long as the set exists.
  Renderer r;
  tmpl::HTMLTemplate base("");
  r.set = &base;
  base.Funcs(r.funcs());
  // Both texts go into one set because they depend on each other: the page calls the element
  // templates through "elem", and the "text" template calls the page's "newline".
  if (base::Error err = base.New("action")->Parse(action_tmpl)) return err;
  if (base::Error err = base.New("content")->Parse(page->second)) return err;
  // Nested sections render through nested template calls: a deep
  // document renders on a stack large enough for it.
  ::base::Error err;
  ::base::runOnFreshStack([&] { err = base.ExecuteTemplate(out, "root", r.doc(*doc)); });
  return err;
}

}  // namespace presenthtml
