// The contextual escaper: walks the trees of an HTML template set,
// computes the context of every action and template call, and rewrites
// the trees so that each action ends in the escapers of its context.
#include <set>

#include "tmpl/deep_stack.h"
#include "tmpl/html_context.h"
#include "tmpl/html_escapers.h"
#include "tmpl/html_template.h"
#include "tmpl/utf.h"

namespace tmpl {
namespace html {
namespace {

std::shared_ptr<EscapeError> nodeError(const Node* n, std::string description) {
  auto e = std::make_shared<EscapeError>();
  e->description = std::move(description);
  if (n) e->location = errorLocation(n);
  return e;
}

Context errAt(const Node* n, std::string description) {
  Context c;
  c.state = State::Error;
  c.err = nodeError(n, std::move(description));
  return c;
}

// Merges the contexts at the ends of two branches. An error wins, and a Dead side yields to the
// other because it has no say in what follows. Contexts that differ in one tolerated field are
// blurred to Unknown, and anything else becomes an error at node.
Context join(const Context& a, const Context& b, const Node* node, std::string_view nodeName) {
  if (a.state == State::Error) return a;
  if (b.state == State::Error) return b;
  if (a.state == State::Dead) return b;
  if (b.state == State::Dead) return a;
  if (a.eq(b)) return a;
  // Copying one field from b and comparing again tests whether that field is the only difference.
  // PreQuery against QueryOrFrag in otherwise equal URL contexts gives Unknown, which escapeAction
  // later refuses if an action lands there.
  Context c = a;
  c.urlPart = b.urlPart;
  if (c.eq(b)) {
    c.urlPart = URLPart::Unknown;
    return c;
  }
  // Starts again from a, since the attempt above overwrote urlPart; contexts that differ in both
  // fields pass neither test.
  c = a;
  c.jsCtx = b.jsCtx;
  if (c.eq(b)) {
    c.jsCtx = JSCtx::Unknown;
    return c;
  }
  // One branch may stop just before a name or value that the other has already begun, so both are
  // nudged and compared again. Recursing only when a nudge changed something keeps this from
  // repeating on the same pair.
  Context na = nudge(a), nb = nudge(b);
  if (!(na.eq(a) && nb.eq(b))) {
    Context e = join(na, nb, node, nodeName);
    if (e.state != State::Error) return e;
  }
  return errAt(node, "{{" + std::string(nodeName) + "}} branches end in different contexts: " + a.str() + ", " +
                         b.str());
}

// Shared by an escaper and the trial copies it makes for branches.
struct Storage {
  Arena* arena;
  // Owns the derived trees until commit hands them over. Escapers keep raw pointers to them, so a
  // tree made by a discarded trial stays here but is not added to the set.
  std::deque<std::unique_ptr<Tree>> trees;
};

// Walks trees without changing them: edits are collected in maps keyed by node and applied by
// commit. That lets a body be tried under an assumed context and the attempt thrown away.
class Escaper {
 public:
  Escaper(HTMLNameSpace& ns, Template& text, Storage& store) : ns_(ns), text_(text), store_(store) {}

  // Returns the context after calling template name in context c, and in dnameOut the name the
  // call must use. The same template called in different contexts can need different escapers,
  // hence a name per context.
  Context escapeTree(Context c, const Node* node, const std::string& name, int line, std::string* dnameOut) {
    std::string dname = c.mangle(name);
    *dnameOut = dname;
    // Recorded before the lookup below returns early, because escapeTemplateBody uses this set to
    // see whether a body calls itself.
    called_.insert(dname);
    if (auto it = output_.find(dname); it != output_.end()) return it->second;
    Tree* t = lookupTree(name);
    if (!t) {
      std::string d = ns_.set.count(name) ? quote(name) + " is an incomplete or empty template"
                                          : "no such template " + quote(name);
      Context e = errAt(node, d);
      // Without a node there is no location, so the caller's line number stands in; 0 means that
      // it has none either.
      if (line && e.err->location.empty()) e.err->line = line;
      return e;
    }
    if (dname != name) {
      Tree* dt = lookupTree(dname);
      if (!dt) {
        auto nt = std::make_unique<Tree>();
        nt->name = dname;
        nt->parseName = t->parseName;
        nt->text = t->text;
        // The copy has nodes of its own, so edits made for this context do not touch the tree used
        // in other contexts.
        nt->root = copyList(t->root, *store_.arena, nt.get());
        dt = nt.get();
        store_.trees.push_back(std::move(nt));
        derived_[dname] = dt;
      }
      t = dt;
    }
    return computeOutCtx(c, t, dname);
  }

  // Applies the collected edits to the trees. Call it only once the whole walk has succeeded,
  // since nothing here can be undone.
  void commit(Template& text) {
    for (auto& [name, tree] : derived_) {
      for (auto& owned : store_.trees) {
        // An entry already moved out holds null and so matches no later tree.
        if (owned.get() == tree) {
          text.AddParseTree(name, std::move(owned));
          break;
        }
      }
    }
    for (auto& [n, s] : actionEdits_) ensurePipelineContains(n->pipe, s);
    for (auto& [n, name] : templateEdits_) n->name = name;
    for (auto& [n, s] : textEdits_) n->text = s;
    // Emptying the edit maps keeps a second commit from applying the same edits again.
    called_.clear();
    actionEdits_.clear();
    templateEdits_.clear();
    textEdits_.clear();
  }

 private:
  HTMLNameSpace& ns_;
  Template& text_;
  Storage& store_;
  // Contexts that escapeTree returns for derived names it has already met. An entry is written
  // before its body is walked, which is what stops recursive templates from looping.
  std::map<std::string, Context> output_;
  std::map<std::string, Tree*> derived_;
  std::set<std::string> called_;
  std::map<ActionNode*, std::vector<std::string>> actionEdits_;
  std::map<TemplateNode*, std::string> templateEdits_;
  std::map<TextNode*, std::string> textEdits_;
  // Nesting of escapeList calls, copied into trial escapers so that the limit also covers lists
  // reached through template calls.
  int depth_ = 0;

  // Looks in the template set first, then among derived trees not yet committed. A template that
  // is in the set without a root gives null at once.
  Tree* lookupTree(const std::string& name) {
    if (Template* t = text_.Lookup(name)) {
      if (t->tree() && t->tree()->root) return t->tree();
      return nullptr;
    }
    auto it = derived_.find(name);
    return it == derived_.end() ? nullptr : it->second;
  }

  // Looks for a consistent output context in at most two passes. The first assumes that the
  // template ends in the context it starts in; if that is rejected, the second uses the first
  // pass's result as both start and assumption.
  Context computeOutCtx(Context c, Tree* t, const std::string& name) {
    bool ok;
    Context c1 = escapeTemplateBody(c, t, name, &ok);
    if (!ok) {
      bool ok2;
      Context c2 = escapeTemplateBody(c1, t, name, &ok2);
      if (ok2) c1 = c2, ok = true;
    }
    // An error context goes back as it is, so its more precise message is not replaced by this
    // general one.
    if (!ok && c1.state != State::Error) {
      Context e = errAt(t->root, "cannot compute output context for template " + name);
      return e;
    }
    return c1;
  }

  // Walks the body with c as the assumed output context. The result is accepted if the body never
  // called itself, since the assumption was then unused, or if it really ends in c. An error is
  // never accepted.
  Context escapeTemplateBody(Context c, Tree* t, const std::string& name, bool* ok) {
    output_[name] = c;
    return escapeListConditionally(c, t->root, ok, [&](Escaper& e1, const Context& c1) {
      if (c1.state == State::Error) return false;
      if (!e1.called_.count(name)) return true;
      return c.eq(c1);
    });
  }

  // Walks the list in a trial escaper and merges its findings only if filter accepts them. The
  // resulting context is returned either way, so callers must check ok.
  template <typename F>
  Context escapeListConditionally(Context c, const ListNode* n, bool* ok, F filter) {
    // The trial inherits outputs, derived trees and depth, but its called_ and edits start empty.
    // The filter can therefore tell what this body alone called.
    Escaper e1(ns_, text_, store_);
    e1.output_ = output_;
    e1.derived_ = derived_;
    e1.depth_ = depth_;
    c = e1.escapeList(c, n);
    *ok = filter(e1, c);
    if (*ok) {
      // Assignment rather than insertion: the trial's newer values must replace those already
      // recorded for the same name or node.
      for (auto& [k, v] : e1.output_) output_[k] = v;
      for (auto& [k, v] : e1.derived_) derived_[k] = v;
      called_.insert(e1.called_.begin(), e1.called_.end());
      for (auto& [k, v] : e1.actionEdits_) actionEdits_[k] = v;
      for (auto& [k, v] : e1.templateEdits_) templateEdits_[k] = v;
      for (auto& [k, v] : e1.textEdits_) textEdits_[k] = v;
    }
    return c;
  }

  Context escape(Context c, Node* n) {
    switch (n->type) {
      case NodeType::Action: return escapeAction(c, static_cast<ActionNode*>(n));
      case NodeType::Break:
      case NodeType::Continue: return c;
      case NodeType::Comment: return c;
      case NodeType::If: return escapeBranch(c, static_cast<BranchNode*>(n), "if");
      case NodeType::List: return escapeList(c, static_cast<ListNode*>(n));
      case NodeType::Range: return escapeBranch(c, static_cast<BranchNode*>(n), "range");
      case NodeType::Template: return escapeTemplateNode(c, static_cast<TemplateNode*>(n));
      case NodeType::Text: return escapeText(c, static_cast<TextNode*>(n));
      case NodeType::With: return escapeBranch(c, static_cast<BranchNode*>(n), "with");
      default: return errAt(n, "escaping " + nodeString(n) + " is unimplemented");
    }
  }

  Context escapeList(Context c, const ListNode* n) {
    if (!n) return c;
    // 10000 nested lists pass and the next one yields an error, which bounds the recursion.
    if (++depth_ > 10000) return errAt(n, "template nesting too deep");
    for (Node* m : n->nodes) {
      c = escape(c, m);
      // Nodes after this point get no edits, and join will take the context of the other branch.
      if (c.state == State::Dead) break;
    }
    depth_--;
    return c;
  }

  // Both branches start from c. A missing else list returns c unchanged, so an if without else
  // must end in a context that can be joined with the one before it.
  Context escapeBranch(Context c, BranchNode* n, std::string_view nodeName) {
    Context c0 = escapeList(c, n->list);
    if (nodeName == "range" && c0.state != State::Error) {
      // The body may run again, so it must end where it started.
      bool ok;
      // The filter always refuses, so this second pass only reports where another iteration would
      // end; the edits kept are those of the first pass.
      Context c1 = escapeListConditionally(c0, n->list, &ok, [](Escaper&, const Context&) { return false; });
      c0 = join(c0, c1, n, nodeName);
      if (c0.state == State::Error) {
        // Contexts share their error through a pointer, so it is copied before being altered;
        // otherwise other holders would see the loop's wording too.
        c0.err = std::make_shared<EscapeError>(*c0.err);
        c0.err->line = n->line;
        c0.err->description = "on range loop re-entry: " + c0.err->description;
        return c0;
      }
    }
    Context c1 = escapeList(c, n->elseList);
    return join(c0, c1, n, nodeName);
  }

  Context escapeTemplateNode(Context c, TemplateNode* n) {
    std::string dname;
    c = escapeTree(c, n, n->name, n->line, &dname);
    if (dname != n->name) templateEdits_[n] = dname;
    return c;
  }

  // Picks the escapers for one action and returns the context after its output. The state's
  // escapers come first and the delimiter's last, so a URL start in double quotes gets urlfilter,
  // urlnormalizer, then attrescaper.
  Context escapeAction(Context c, ActionNode* n) {
    // A pipeline that declares or assigns variables prints nothing, so it needs no escaper and
    // does not move the context.
    if (!n->pipe->decl.empty()) return c;
    c = nudge(c);
    for (size_t pos = 0; pos < n->pipe->cmds.size(); pos++) {
      const Node* first = n->pipe->cmds[pos]->args[0];
      if (first->type != NodeType::Identifier) continue;
      const std::string& ident = static_cast<const IdentifierNode*>(first)->ident;
      if (isPredefinedEscaper(ident)) {
        // A predefined escaper may only end the pipeline, as a later command could undo its work.
        // In an unquoted attribute value html is refused even there.
        if (pos + 1 < n->pipe->cmds.size() ||
            (c.state == State::Attr && c.delim == Delim::SpaceOrTagEnd && ident == "html")) {
          return errAt(n, "predefined escaper " + quote(ident) + " disallowed in template");
        }
      }
    }
    std::vector<std::string> s;
    switch (c.state) {
      case State::Error: return c;
      case State::URL: case State::CSSDqStr: case State::CSSSqStr: case State::CSSDqURL: case State::CSSSqURL:
      case State::CSSURL:
        switch (c.urlPart) {
          // At the start of a URL the value could supply the scheme, so it is filtered first and
          // then encoded like any part before the query.
          case URLPart::None:
            s.push_back("_html_template_urlfilter");
            [[fallthrough]];
          case URLPart::PreQuery:
            if (c.state == State::CSSDqStr || c.state == State::CSSSqStr) {
              s.push_back("_html_template_cssescaper");
            } else {
              s.push_back("_html_template_urlnormalizer");
            }
            break;
          case URLPart::QueryOrFrag: s.push_back("_html_template_urlescaper"); break;
          case URLPart::Unknown:
            return errAt(n, nodeString(n) + " appears in an ambiguous context within a URL");
        }
        break;
      case State::JS:
        s.push_back("_html_template_jsvalescaper");
        // After a value, a slash in the following text means division, not the start of a regexp.
        c.jsCtx = JSCtx::DivOp;
        break;
      case State::JSDqStr: case State::JSSqStr: s.push_back("_html_template_jsstrescaper"); break;
      case State::JSBqStr:
        if (escapeRelease() < release::kJSTemplateLiterals) {
          return errAt(n, nodeString(n) + " appears in a JS template literal");
        }
        s.push_back("_html_template_jstmpllitescaper");
        break;
      case State::JSRegexp: s.push_back("_html_template_jsregexpescaper"); break;
      case State::CSS: s.push_back("_html_template_cssvaluefilter"); break;
      case State::Text: s.push_back("_html_template_htmlescaper"); break;
      case State::RCDATA: s.push_back("_html_template_rcdataescaper"); break;
      case State::Attr:
      // The state itself adds nothing here; the delimiter switch below supplies the attribute
      // escaper.
      case State::MetaContent: break;
      case State::MetaContentURL: s.push_back("_html_template_urlfilter"); break;
      case State::AttrName:
      case State::Tag:
        c.state = State::AttrName;
        s.push_back("_html_template_htmlnamefilter");
        break;
      case State::Srcset: s.push_back("_html_template_srcsetescaper"); break;
      default:
        if (isComment(c.state)) {
          s.push_back("_html_template_commentescaper");
        } else {
          return errAt(n, "unexpected state in escaper");
        }
    }
    switch (c.delim) {
      case Delim::None: break;
      case Delim::SpaceOrTagEnd: s.push_back("_html_template_nospaceescaper"); break;
      default: s.push_back("_html_template_attrescaper"); break;
    }
    actionEdits_[n] = s;
    return c;
  }

  // Splits the text into runs of one context and builds the edited text in b. Everything in s
  // before written has been copied to b or dropped; if written stays 0, the node needs no edit.
  Context escapeText(Context c, TextNode* n) {
    const std::string& s = n->text;
    size_t written = 0, i = 0;
    std::string b;
    while (i != s.size()) {
      size_t nread;
      Context c1 = contextAfterText(c, std::string_view(s).substr(i), &nread);
      size_t i1 = i + nread;
      if (c.state == State::Text || c.state == State::RCDATA) {
        size_t end = i1;
        // A run that leaves this state ends with the tag that caused it, so the last '<' is real
        // markup and is kept. Earlier ones are literal: in "a < b<p" the '<' at 2 becomes &lt; and
        // the one at 5 stays.
        if (c1.state != c.state) {
          for (size_t j = end; j-- > i;) {
            if (s[j] == '<') {
              end = j;
              break;
            }
          }
        }
        for (size_t j = i; j < end; j++) {
          if (s[j] == '<' && !startsWithDoctype(std::string_view(s).substr(j))) {
            b.append(s, written, j - written);
            b += "&lt;";
            written = j + 1;
          }
        }
      } else if (isComment(c.state) && c.delim == Delim::None) {
        // Comments outside attribute values are left out of the output. A JS block comment holding
        // a line terminator, U+2028 and U+2029 included, leaves a newline because semicolon
        // insertion depends on it; other block comments leave a space so that neighbouring tokens
        // do not fuse.
        if (c.state == State::JSBlockCmt) {
          std::string_view cmt = std::string_view(s).substr(written, i1 - written);
          bool nl = cmt.find_first_of("\n\r") != std::string_view::npos ||
                    cmt.find("\xe2\x80\xa8") != std::string_view::npos ||
                    cmt.find("\xe2\x80\xa9") != std::string_view::npos;
          b += nl ? '\n' : ' ';
        } else if (c.state == State::CSSBlockCmt) {
          b += ' ';
        }
        written = i1;
      }
      if (c.delim == Delim::None && c.element == Element::Script && isInScriptLiteral(c.state) &&
          !scriptEndsIn(c.state)) {
        // An end tag inside a JS literal is written so that it ends nothing.
        for (size_t j = i; j + 1 < i1; j++) {
          if (s[j] == '<' && s[j + 1] == '/' && startsWithFold(std::string_view(s).substr(j + 2), "script")) {
            b.append(s, written, j - written);
            // Only the '<' is replaced. In a JS string \x3C denotes the same character, so the
            // value is unchanged while the HTML parser no longer sees an end tag.
            b += "\\x3C";
            written = j + 1;
          }
        }
      }
      if (c.state != c1.state && isComment(c1.state) && c1.delim == Delim::None) {
        // The comment's opening goes with it.
        size_t cs = i1 - 2;
        if (c1.state == State::HTMLCmt || c1.state == State::JSHTMLOpenCmt) cs -= 2;
        if (c1.state == State::JSHTMLCloseCmt) cs -= 1;
        b.append(s, written, cs - written);
        written = i1;
      }
      // A step may consume nothing if it changes the state; doing neither would loop forever.
      if (i == i1 && c.state == c1.state) {
        return errAt(n, "internal error: no progress escaping text");
      }
      c = c1;
      i = i1;
    }
    if (written != 0 && c.state != State::Error) {
      // Text ending inside a dropped comment has no tail to copy.
      if (!isComment(c.state) || c.delim != Delim::None) b.append(s, written, std::string::npos);
      textEdits_[n] = b;
    }
    return c;
  }

  // Only s is lowered, so prefix must be given in lower case. The cast matters because tolower is
  // undefined for negative char values.
  static bool startsWithFold(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); i++) {
      if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
  }

  static bool startsWithDoctype(std::string_view s) {
    std::string_view d = "<!DOCTYPE";
    if (s.size() < d.size()) return false;
    for (size_t i = 0; i < d.size(); i++) {
      if (std::toupper(static_cast<unsigned char>(s[i])) != d[i]) return false;
    }
    return true;
  }

  // Appends the escapers of s to the pipeline, merging with a predefined
  // escaper (html, urlquery) that already ends it.
  void ensurePipelineContains(PipeNode* p, std::vector<std::string> s) {
    // An empty list means that the context asked for no escaper, so the pipeline stays as written.
    if (s.empty()) return;
    size_t pipelineLen = p->cmds.size();
    if (pipelineLen > 0) {
      CommandNode* last = p->cmds.back();
      if (last->args[0]->type == NodeType::Identifier) {
        auto id = static_cast<IdentifierNode*>(last->args[0]);
        std::string esc = id->ident;
        if (isPredefinedEscaper(esc)) {
          if (p->cmds.size() == 1 && last->args.size() > 1) {
            // {{html a b}} becomes {{_eval_args_ a b | html}}.
            auto evalId = store_.arena->make<IdentifierNode>(id->pos, "_eval_args_");
            evalId->tree = id->tree;
            last->args[0] = evalId;
            p->cmds.push_back(newIdentCmd(esc, p));
            pipelineLen++;
          }
          // When escFnsEq pairs the final escaper with one in s, it takes that one's place and is
          // cut from the end. In a quoted URL start, ". | urlquery" can so become ". | urlfilter |
          // urlquery | attrescaper", where the filter sees the value before it is encoded.
          bool dup = false;
          for (auto& e : s) {
            if (escFnsEq(esc, e)) {
              e = esc;
              dup = true;
            }
          }
          if (dup) pipelineLen--;
        }
      }
    }
    std::vector<CommandNode*> cmds(p->cmds.begin(), p->cmds.begin() + long(pipelineLen));
    // Escapers already in the kept commands are not added again; names are compared by family, so
    // html also stands for attrescaper.
    std::set<std::string> inserted;
    for (CommandNode* cmd : cmds) {
      if (cmd->args[0]->type == NodeType::Identifier) {
        inserted.insert(normalizeEscFn(static_cast<IdentifierNode*>(cmd->args[0])->ident));
      }
    }
    for (const auto& name : s) {
      if (!inserted.count(normalizeEscFn(name))) cmds.push_back(newIdentCmd(name, p));
    }
    p->cmds = std::move(cmds);
  }

  static std::string normalizeEscFn(const std::string& e) {
    if (e == "_html_template_attrescaper" || e == "_html_template_htmlescaper" || e == "_html_template_rcdataescaper") {
      return "html";
    }
    if (e == "_html_template_urlescaper" || e == "_html_template_urlnormalizer") return "urlquery";
    return e;
  }

  // Builds a command of one identifier in the set's arena, with the position and tree of the pipe
  // it joins.
  CommandNode* newIdentCmd(const std::string& name, const PipeNode* p) {
    CommandNode* cmd = store_.arena->make<CommandNode>(p->pos);
    cmd->tree = p->tree;
    IdentifierNode* id = store_.arena->make<IdentifierNode>(p->pos, name);
    id->tree = p->tree;
    cmd->args.push_back(id);
    return cmd;
  }
};

}  // namespace
}  // namespace html

// Escapes the template `name` of the set of t for the text context.
static base::Error escapeOnDeepStack(HTMLNameSpace& ns, Template& text, const std::string& name);

base::Error escapeHTMLTemplate(HTMLNameSpace& ns, Template& text, const std::string& name) {
  base::Error err;
  const Template* t = text.Lookup(name);
  // The lambda writes to the local err by reference, so runWithDepth has to finish the work before
  // this function returns.
  runWithDepth(t ? recursionBound(*t) : 0, [&] { err = escapeOnDeepStack(ns, text, name); });
  return err;
}

static base::Error escapeOnDeepStack(HTMLNameSpace& ns, Template& text, const std::string& name) {
  // Must outlive the walk, which reads the release through escapeRelease, for instance when an
  // action lands in a JS template literal.
  html::EscapeRelease release(text.release());
  html::Storage store{&text.set().arena, {}};
  html::Escaper e(ns, text, store);
  Template* t = text.Lookup(name);
  std::string dname;
  html::Context c = e.escapeTree(html::Context{}, t && t->tree() ? static_cast<const Node*>(t->tree()->root) : nullptr,
                                 name, 0, &dname);
  std::string err;
  if (c.err) {
    // Copied because the error may be shared with other contexts, and the template name is added
    // only for this message.
    html::EscapeError copy = *c.err;
    copy.name = name;
    err = copy.message();
  } else if (c.state != html::State::Text) {
    html::EscapeError ee;
    ee.name = name;
    ee.description = "ends in a non-text context: " + c.str();
    err = ee.message();
  }
  auto it = ns.set.find(name);
  if (!err.empty()) {
    if (it != ns.set.end()) {
      it->second->escaped = HTMLTemplate::Escaped::Failed;
      it->second->escapeErr = err;
      // Dropping the tree leaves no unescaped body to execute under this name. This path returns
      // before commit, so the collected edits are discarded.
      if (Template* tt = it->second->text().Lookup(name)) tt->setTree(nullptr);
    }
    return base::Error(err);
  }
  // The escapers become callable only now: templates cannot name them.
  text.Funcs(html::escaperFuncs(text.release()));
  // Comes after Funcs because it writes the escapers' names into the pipelines.
  e.commit(text);
  if (it != ns.set.end()) it->second->escaped = HTMLTemplate::Escaped::OK;
  return base::Error();
}

}  // namespace tmpl
