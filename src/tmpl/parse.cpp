/*
 * Builds template trees by recursive descent over a token list that the Parser constructor lexes
 * in full beforehand. run() walks the top level, sends definitions to parseDefinition() and the
 * rest through textOrAction() and action(), from where control(), pipeline(), command(), operand()
 * and term() descend step by step. They share the pushback buffer token_, the tree_ that new nodes
 * are stamped with, the variable stack vars_ and the range depth. An error throws ParseFailure,
 * which parse() turns into a returned base::Error. Finished trees reach the caller's vector only
 * if the whole text parsed.
 */
#include "tmpl/parse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/quote.h"
#include "tmpl/deep_stack.h"
#include "tmpl/lex.h"
#include "tmpl/release.h"
#include "tmpl/utf.h"

namespace tmpl {
namespace {

// Parse errors unwind to parse() as this; nothing escapes the layer.
struct ParseFailure {
  std::string message;
};

// Deep nesting of parentheses or control structures ends the parse with an
// error instead of exhausting the stack.
constexpr int kMaxDepth = 2000;

std::string itemString(const Item& it) {
  if (it.type == ItemType::EOF_) return "EOF";
  if (it.type == ItemType::Error) return std::string(it.val);
  if (isKeyword(it.type)) return "<" + std::string(it.val) + ">";
  size_t runes = 0, i = 0;
  // Shows at most ten characters, cut between runes: eleven letters print as ten in quotes and
  // "...", exactly ten print whole.
  while (i < it.val.size() && runes < 10) {
    int w;
    decodeRune(it.val, i, &w);
    i += size_t(w);
    runes++;
  }
  if (i < it.val.size()) return quote(it.val.substr(0, i)) + "...";
  return quote(it.val);
}

class Parser {
 public:
  Parser(std::string_view name, std::shared_ptr<const std::string> text, const ParseOptions& opts, Arena& arena,
         std::vector<std::unique_ptr<Tree>>* trees)
      : parseName_(name), text_(std::move(text)), opts_(opts), arena_(arena), trees_(trees) {
    bool breakOK = !hasFunction("break");
    bool continueOK = !hasFunction("continue");
    // The items view *text_ and lexError_. The parser holds both, so the views last as long as it
    // does.
    items_ = lex(*text_, opts.leftDelim, opts.rightDelim, opts.parseComments, breakOK, continueOK, opts.release,
                 &lexError_);
  }

  void run() {
    Tree* top = newTree(std::string(parseName_));
    tree_ = top;
    vars_ = {"$"};
    top->root = newList(peek().pos);
    while (peek().type != ItemType::EOF_) {
      if (peek().type == ItemType::LeftDelim) {
        // Telling a definition from another action takes the token after the delimiter. If that
        // isn't Define, backup2() queues the delimiter in front of the token just read, which
        // still sits in token_[0]. Spaces between the two are gone.
        Item delim = next();
        if (nextNonSpace().type == ItemType::Define) {
          parseDefinition();
          // parseDefinition() leaves tree_ on the definition, so it is set back before more
          // top-level nodes are made.
          tree_ = top;
          vars_ = {"$"};
          continue;
        }
        backup2(delim);
      }
      Node* n = textOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else) errorf("unexpected " + nodeString(n));
      top->root->nodes.push_back(n);
    }
    add(top);
  }

 private:
  std::string_view parseName_;
  std::shared_ptr<const std::string> text_;
  const ParseOptions& opts_;
  Arena& arena_;
  std::vector<std::unique_ptr<Tree>>* trees_;
  std::vector<std::unique_ptr<Tree>> pending_;
  std::string lexError_;
  std::vector<Item> items_;
  size_t itemPos_ = 0;
  // Pushback stack: token_[peekCount_ - 1] comes out next, and a token fresh from items_ goes to
  // token_[0].
  Item token_[3];
  int peekCount_ = 0;
  Tree* tree_ = nullptr;
  std::vector<std::string> vars_;
  int rangeDepth_ = 0;
  int actionLine_ = 0;
  int depth_ = 0;

  bool hasFunction(std::string_view name) const { return opts_.hasFunction && opts_.hasFunction(name); }

  // Repeats the closing item, EOF_ or Error, once the list has run out, so callers may read past
  // the end. The list is never empty, since the lexer closes it with one of these.
  Item nextItem() {
    if (itemPos_ < items_.size()) return items_[itemPos_++];
    return items_.back();
  }
  Item next() {
    if (peekCount_ > 0) {
      peekCount_--;
    } else {
      token_[0] = nextItem();
    }
    return token_[peekCount_];
  }
  void backup() { peekCount_++; }
  void backup2(const Item& t1) {
    token_[1] = t1;
    peekCount_ = 2;
  }
  void backup3(const Item& t2, const Item& t1) {
    token_[1] = t1;
    token_[2] = t2;
    peekCount_ = 3;
  }
  Item peek() {
    if (peekCount_ > 0) return token_[peekCount_ - 1];
    peekCount_ = 1;
    token_[0] = nextItem();
    return token_[0];
  }
  // Spaces passed over are lost; peekNonSpace() puts back just the token after them. Where a space
  // separates arguments, the caller has to save it first, as pipeline() does.
  Item nextNonSpace() {
    Item t;
    do {
      t = next();
    } while (t.type == ItemType::Space);
    return t;
  }
  Item peekNonSpace() {
    Item t = nextNonSpace();
    backup();
    return t;
  }

  [[noreturn]] void errorf(const std::string& msg) {
    // The line is that of the latest token taken from the list, which may lie ahead of the one at
    // fault.
    throw ParseFailure{"template: " + std::string(parseName_) + ":" + std::to_string(token_[0].line) + ": " + msg};
  }
  Item expect(ItemType want, std::string_view context) {
    Item t = nextNonSpace();
    if (t.type != want) unexpected(t, context);
    return t;
  }
  Item expectOneOf(ItemType a, ItemType b, std::string_view context) {
    Item t = nextNonSpace();
    if (t.type != a && t.type != b) unexpected(t, context);
    return t;
  }
  [[noreturn]] void unexpected(const Item& t, std::string_view context) {
    if (t.type == ItemType::Error) {
      std::string extra;
      // A lexer error on another line than the action's start gets that start added. "unclosed
      // action" already ends in the word, so " in action" is cut and it reads "unclosed action
      // started at t:1".
      if (actionLine_ != 0 && actionLine_ != t.line) {
        extra = " in action started at " + std::string(parseName_) + ":" + std::to_string(actionLine_);
        if (t.val.ends_with(" action")) extra = extra.substr(std::string_view(" in action").size());
      }
      errorf(std::string(t.val) + extra);
    }
    errorf("unexpected " + itemString(t) + " in " + std::string(context));
  }

  Tree* newTree(std::string name) {
    auto t = std::make_unique<Tree>();
    t->name = std::move(name);
    t->parseName = std::string(parseName_);
    t->text = text_;
    Tree* raw = t.get();
    pending_.push_back(std::move(t));
    return raw;
  }
  // Files a finished tree; an empty one never replaces a full one.
  void add(Tree* t) {
    for (auto& done : *trees_) {
      if (done->name != t->name) continue;
      // An empty earlier tree gives way to the new one. Against a full earlier tree, a full
      // newcomer is an error, and an empty one stays in pending_ to be freed with the parser.
      if (isEmptyTree(done->root)) {
        done = take(t);
        return;
      }
      if (!isEmptyTree(t->root)) errorf("template: multiple definition of template " + quote(t->name));
      return;
    }
    trees_->push_back(take(t));
  }
  std::unique_ptr<Tree> take(Tree* t) {
    for (auto& p : pending_) {
      if (p.get() == t) return std::move(p);
    }
    return nullptr;
  }

  template <typename T, typename... A>
  T* make(A&&... a) {
    T* n = arena_.make<T>(std::forward<A>(a)...);
    // Nodes belong to the tree being built at this moment, so tree_ must be switched before a
    // nested template is parsed and restored after it.
    n->tree = tree_;
    return n;
  }
  ListNode* newList(size_t pos) { return make<ListNode>(pos); }

  void enter() {
    // The 2001st open level fails. Callers lower depth_ themselves on the way out; an error
    // needn't, because it ends the parse.
    if (++depth_ > kMaxDepth) errorf("max nesting depth exceeded");
  }

  // Define is already consumed. Only run() looks for definitions, so a {{define}} inside a control
  // structure falls through action() and fails as "unexpected <define> in command".
  void parseDefinition() {
    const std::string_view context = "define clause";
    Item name = expectOneOf(ItemType::String, ItemType::RawString, context);
    auto unq = unquote(name.val);
    if (!unq.ok()) errorf(unq.error().message());
    Tree* t = newTree(*unq);
    tree_ = t;
    vars_ = {"$"};
    expect(ItemType::RightDelim, context);
    Node* end;
    t->root = itemList(&end);
    if (end->type != NodeType::End) errorf("unexpected " + nodeString(end) + " in " + std::string(context));
    add(t);
  }

  // Reads nodes until an end or else, which goes to *end and not into the list; the caller decides
  // whether it fits. Reaching the end of input first is an error, so on return *end is set.
  ListNode* itemList(Node** end) {
    ListNode* list = newList(peekNonSpace().pos);
    while (peekNonSpace().type != ItemType::EOF_) {
      Node* n = textOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else) {
        *end = n;
        return list;
      }
      list->nodes.push_back(n);
    }
    errorf("unexpected EOF");
  }

  Node* textOrAction() {
    Item t = nextNonSpace();
    switch (t.type) {
      case ItemType::Text: return make<TextNode>(t.pos, std::string(t.val));
      case ItemType::LeftDelim: {
        actionLine_ = t.line;
        Node* n = action();
        actionLine_ = 0;
        return n;
      }
      case ItemType::Comment: return make<CommentNode>(t.pos, t.val);
      default: unexpected(t, "input");
    }
  }

  Node* action() {
    Item t = nextNonSpace();
    switch (t.type) {
      case ItemType::Block: return blockControl();
      case ItemType::Break: return breakControl(t, NodeType::Break, "{{break}}");
      case ItemType::Continue: return breakControl(t, NodeType::Continue, "{{continue}}");
      case ItemType::Else: return elseControl();
      case ItemType::End: return make<EndNode>(expect(ItemType::RightDelim, "end").pos);
      case ItemType::If: return control(NodeType::If, "if");
      case ItemType::Range: return control(NodeType::Range, "range");
      case ItemType::Template: return templateControl();
      case ItemType::With: return control(NodeType::With, "with");
      default: break;
    }
    backup();
    Item tok = peek();
    return make<ActionNode>(tok.pos, tok.line, pipeline("command", ItemType::RightDelim));
  }

  Node* breakControl(const Item& t, NodeType type, std::string_view name) {
    Item tok = nextNonSpace();
    if (tok.type != ItemType::RightDelim) unexpected(tok, name);
    if (rangeDepth_ == 0) errorf(std::string(name) + " outside {{range}}");
    return make<BreakNode>(type, t.pos, t.line);
  }

  Node* elseControl() {
    Item p = peekNonSpace();
    // The if or with stays unread, because control() looks for it to build the chain.
    if (p.type == ItemType::If || (p.type == ItemType::With && opts_.release >= release::kElseWith)) {
      return make<ElseNode>(p.pos, p.line);
    }
    Item t = expect(ItemType::RightDelim, "else");
    return make<ElseNode>(t.pos, t.line);
  }

  Node* control(NodeType type, std::string_view context) {
    enter();
    // Marks the scope: variables declared from here on are cut off at the end, so those of the
    // pipeline are known in both bodies but not after them.
    size_t mark = vars_.size();
    PipeNode* pipe = pipeline(context, ItemType::RightDelim);
    // Raised after the pipeline and lowered before the else part, so a break in the else part
    // belongs to an outer range or is refused.
    if (type == NodeType::Range) rangeDepth_++;
    Node* next;
    ListNode* list = itemList(&next);
    if (type == NodeType::Range) rangeDepth_--;
    ListNode* elseList = nullptr;
    if (next->type == NodeType::Else) {
      // {{else if x}} reads as {{else}}{{if x}}...{{end}}{{end}}, sharing the
      // last end; {{else with x}} likewise inside a with.
      bool chains = (type == NodeType::If && peek().type == ItemType::If) ||
                    (type == NodeType::With && peek().type == ItemType::With && opts_.release >= release::kElseWith);
      if (chains) {
        this->next();
        elseList = newList(next->pos);
        // The inner control() reads the shared end, so this level doesn't wait for one. Each link
        // of a long chain takes one level of depth.
        elseList->nodes.push_back(control(type, context));
      } else {
        elseList = itemList(&next);
        if (next->type != NodeType::End) errorf("expected end; found " + nodeString(next));
      }
    }
    vars_.resize(mark);
    depth_--;
    return make<BranchNode>(type, pipe->pos, pipe->line, pipe, list, elseList);
  }

  std::string parseTemplateName(const Item& t, std::string_view context) {
    if (t.type != ItemType::String && t.type != ItemType::RawString) unexpected(t, context);
    auto unq = unquote(t.val);
    if (!unq.ok()) errorf(unq.error().message());
    return *unq;
  }

  Node* blockControl() {
    const std::string_view context = "block clause";
    Item t = nextNonSpace();
    std::string name = parseTemplateName(t, context);
    // Read before tree_, vars_ and rangeDepth_ are swapped, so the argument belongs to the
    // surrounding template and sees its variables. The body starts with "$" alone and no range
    // open.
    PipeNode* pipe = pipeline(context, ItemType::RightDelim);
    Tree* saved = tree_;
    auto savedVars = vars_;
    int savedRange = rangeDepth_;
    Tree* block = newTree(name);
    tree_ = block;
    vars_ = {"$"};
    rangeDepth_ = 0;
    Node* end;
    block->root = itemList(&end);
    if (end->type != NodeType::End) errorf("unexpected " + nodeString(end) + " in " + std::string(context));
    add(block);
    tree_ = saved;
    vars_ = std::move(savedVars);
    rangeDepth_ = savedRange;
    // Made after the restore, so the call is stamped with the surrounding tree, not with the
    // block's.
    return make<TemplateNode>(t.pos, t.line, name, pipe);
  }

  Node* templateControl() {
    const std::string_view context = "template clause";
    Item t = nextNonSpace();
    std::string name = parseTemplateName(t, context);
    PipeNode* pipe = nullptr;
    if (nextNonSpace().type != ItemType::RightDelim) {
      backup();
      pipe = pipeline(context, ItemType::RightDelim);
    }
    return make<TemplateNode>(t.pos, t.line, name, pipe);
  }

  PipeNode* pipeline(std::string_view context, ItemType end) {
    Item tok = peekNonSpace();
    PipeNode* pipe = make<PipeNode>(tok.pos, tok.line);
    for (;;) {
      Item v = peekNonSpace();
      if (v.type != ItemType::Variable) break;
      next();
      // Kept because peekNonSpace() drops the space. It tells "$x .A", two arguments, from "$x.A",
      // one variable with a field, so it goes back with the variable if no declaration follows.
      Item after = peek();
      Item nx = peekNonSpace();
      if (nx.type == ItemType::Assign || nx.type == ItemType::Declare) {
        pipe->isAssign = nx.type == ItemType::Assign;
        nextNonSpace();
        pipe->decl.push_back(make<VariableNode>(v.pos, std::vector<std::string>{std::string(v.val)}));
        vars_.emplace_back(v.val);
        break;
      }
      if (nx.type == ItemType::Char && nx.val == ",") {
        nextNonSpace();
        pipe->decl.push_back(make<VariableNode>(v.pos, std::vector<std::string>{std::string(v.val)}));
        vars_.emplace_back(v.val);
        // For "$i, $v := .X" the first round stores $i, sees another variable after the comma and
        // goes round again for $v. A comma after the second name, or outside a range, is an error.
        // The text of context thus steers the parse as well as the messages.
        if (context == "range" && pipe->decl.size() < 2) {
          ItemType pt = peekNonSpace().type;
          if (pt == ItemType::Variable || pt == ItemType::RightDelim || pt == ItemType::RightParen) continue;
          errorf("range can only initialize variables");
        }
        errorf("too many declarations in " + std::string(context));
      }
      if (after.type == ItemType::Space) {
        backup3(v, after);
      } else {
        backup2(v);
      }
      break;
    }
    for (;;) {
      Item t = nextNonSpace();
      if (t.type == end) {
        checkPipeline(pipe, context);
        return pipe;
      }
      switch (t.type) {
        case ItemType::Bool: case ItemType::CharConstant: case ItemType::Dot: case ItemType::Field:
        case ItemType::Identifier: case ItemType::Number: case ItemType::Nil: case ItemType::RawString:
        case ItemType::String: case ItemType::Variable: case ItemType::LeftParen:
          // command() reads its first token itself, so it is put back. It also swallows a
          // following "|", and the next round starts on a new command.
          backup();
          pipe->cmds.push_back(command());
          break;
        default: unexpected(t, context);
      }
    }
  }

  void checkPipeline(PipeNode* pipe, std::string_view context) {
    if (pipe->cmds.empty()) errorf("missing value for " + std::string(context));
    for (size_t i = 1; i < pipe->cmds.size(); i++) {
      // args[0] exists because command() refuses an empty list. A constant can't take a piped
      // value: "{{1 | 2}}" fails with i at 1, reported as stage 2.
      switch (pipe->cmds[i]->args[0]->type) {
        case NodeType::Bool: case NodeType::Dot: case NodeType::Nil: case NodeType::Number: case NodeType::String:
          errorf("non executable command in pipeline stage " + std::to_string(i + 1));
        default: break;
      }
    }
  }

  CommandNode* command() {
    CommandNode* cmd = make<CommandNode>(peekNonSpace().pos);
    for (;;) {
      peekNonSpace();
      if (Node* op = operand()) cmd->args.push_back(op);
      Item t = next();
      // A space separates arguments, a closing token is put back for pipeline(), and "|" is
      // consumed. Operands with nothing between them, like "a""b", are refused.
      if (t.type == ItemType::Space) continue;
      if (t.type == ItemType::RightDelim || t.type == ItemType::RightParen) {
        backup();
      } else if (t.type != ItemType::Pipe) {
        unexpected(t, "operand");
      }
      break;
    }
    if (cmd->args.empty()) errorf("empty command");
    return cmd;
  }

  Node* operand() {
    Node* node = term();
    if (!node) return nullptr;
    // peek() sees spaces, so only a field directly behind the term joins it. The lexer splits
    // ".A.B" into two tokens, which are merged below into one FieldNode with "A" and "B".
    if (peek().type == ItemType::Field) {
      ChainNode* chain = make<ChainNode>(peek().pos, node);
      while (peek().type == ItemType::Field) chain->field.emplace_back(next().val.substr(1));
      switch (node->type) {
        case NodeType::Field: {
          auto f = static_cast<FieldNode*>(node);
          std::vector<std::string> id = f->ident;
          id.insert(id.end(), chain->field.begin(), chain->field.end());
          return make<FieldNode>(chain->pos, std::move(id));
        }
        case NodeType::Variable: {
          auto v = static_cast<VariableNode*>(node);
          std::vector<std::string> id = v->ident;
          id.insert(id.end(), chain->field.begin(), chain->field.end());
          return make<VariableNode>(chain->pos, std::move(id));
        }
        case NodeType::Bool: case NodeType::String: case NodeType::Number: case NodeType::Nil: case NodeType::Dot:
          errorf("unexpected . after term " + quote(nodeString(node)));
        default: return chain;
      }
    }
    return node;
  }

  // Null means that the next token starts no operand; it is put back for command() to judge.
  Node* term() {
    Item t = nextNonSpace();
    switch (t.type) {
      case ItemType::Identifier:
        if (!hasFunction(t.val)) errorf("function " + quote(t.val) + " not defined");
        return make<IdentifierNode>(t.pos, std::string(t.val));
      case ItemType::Dot: return make<DotNode>(t.pos);
      case ItemType::Nil: return make<NilNode>(t.pos);
      case ItemType::Variable: {
        for (const auto& v : vars_) {
          if (v == t.val) return make<VariableNode>(t.pos, std::vector<std::string>{std::string(t.val)});
        }
        errorf("undefined variable " + quote(t.val));
      }
      case ItemType::Field: {
        std::vector<std::string> id{std::string(t.val.substr(1))};
        return make<FieldNode>(t.pos, std::move(id));
      }
      case ItemType::Bool: return make<BoolNode>(t.pos, t.val == "true");
      case ItemType::CharConstant:
      case ItemType::Number: return number(t);
      case ItemType::LeftParen: {
        enter();
        PipeNode* p = pipeline("parenthesized pipeline", ItemType::RightParen);
        depth_--;
        return p;
      }
      case ItemType::String:
      case ItemType::RawString: {
        auto unq = unquote(t.val);
        if (!unq.ok()) errorf(unq.error().message());
        return make<StringNode>(t.pos, std::string(t.val), *unq);
      }
      default: break;
    }
    backup();
    return nullptr;
  }

  // Sets as many of the three forms as can hold the value: "1" is int, uint and float, "-1" is int
  // and float, "1.5" is float alone.
  Node* number(const Item& t) {
    NumberNode* n = make<NumberNode>(t.pos, t.val);
    std::string_view text = t.val;
    if (t.type == ItemType::CharConstant) {
      auto u = base::unquoteChar(text.substr(1), '\'');
      if (!u.ok()) errorf(u.error().message());
      // One character has been decoded, so the tail must be just the closing quote. 'ab' leaves
      // "b'" and is refused.
      if (u->tail != "'") errorf("malformed character constant: " + std::string(text));
      char32_t r = char32_t(u->value);
      n->i = int64_t(r), n->u = uint64_t(r), n->f = double(r);
      n->isInt = n->isUint = n->isFloat = true;
      return n;
    }
    if (!text.empty() && text.back() == 'i') errorf("complex numbers are not supported: " + std::string(text));
    std::string clean;
    bool badUnderscore = false;
    for (size_t k = 0; k < text.size(); k++) {
      if (text[k] == '_') {
        // Go allows underscores only between digits or after a base prefix.
        bool prevOK = k > 0 && std::isxdigit(static_cast<unsigned char>(text[k - 1]));
        bool prefix = k > 0 && (text[k - 1] == 'x' || text[k - 1] == 'X' || text[k - 1] == 'o' ||
                                text[k - 1] == 'O' || text[k - 1] == 'b' || text[k - 1] == 'B');
        bool nextOK = k + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[k + 1]));
        // "1_000" and "0x_1" pass, "1__0" and "1_" don't. The flag blocks both the integer and the
        // float path, so the token ends as a syntax error.
        if (!(prevOK || prefix) || !nextOK) badUnderscore = true;
        continue;
      }
      clean += text[k];
    }
    std::string_view body = clean;
    bool neg = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
      neg = body[0] == '-';
      body.remove_prefix(1);
    }
    int base = 10;
    std::string_view digits = body;
    // A leading zero without a letter means octal, so "017" is 15. A lone "0" is too short for
    // this test and stays decimal.
    if (body.size() > 1 && body[0] == '0') {
      char p = body[1];
      if (p == 'x' || p == 'X') base = 16, digits = body.substr(2);
      else if (p == 'o' || p == 'O') base = 8, digits = body.substr(2);
      else if (p == 'b' || p == 'B') base = 2, digits = body.substr(2);
      else base = 8, digits = body.substr(1);
    }
    bool intOK = !badUnderscore && !digits.empty();
    uint64_t u = 0;
    bool overflow = false;
    for (char c : digits) {
      // 99 exceeds the largest base, so a point or other non-digit ends the integer attempt; "1.5"
      // stops there and goes on to strtod.
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : std::isxdigit(static_cast<unsigned char>(c)) ? (std::tolower(c) - 'a' + 10) : 99;
      if (d >= base) {
        intOK = false;
        break;
      }
      // Tested before multiplying, because unsigned arithmetic would wrap silently. The loop goes
      // on so that later bad digits are still noticed.
      if (u > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) overflow = true;
      u = u * uint64_t(base) + uint64_t(d);
    }
    if (intOK && !overflow) {
      if (!neg) {
        n->isUint = true;
        n->u = u;
      }
      // A negative magnitude may be one larger than a positive one: -9223372036854775808 fits, and
      // 0 - u wraps to its bit pattern.
      if (neg ? u <= uint64_t(INT64_MAX) + 1 : u <= uint64_t(INT64_MAX)) {
        n->isInt = true;
        n->i = neg ? int64_t(0 - u) : int64_t(u);
        if (n->i == 0) n->isUint = true;
      }
    }
    if (n->isInt) {
      n->isFloat = true;
      n->f = double(n->i);
    } else if (n->isUint) {
      n->isFloat = true;
      n->f = double(n->u);
    } else if (!badUnderscore) {
      // Octal-looking decimals like 09.5 are floats; strtod reads them as decimal.
      std::string s(clean);
      errno = 0;
      char* end = nullptr;
      double f = std::strtod(s.c_str(), &end);
      // strtod must use up the text. It would also take hexadecimal without an exponent, hence the
      // test for p: "0x1.8p1" is 3, "0x1.8" is refused.
      bool floatOK = end && *end == '\0' && !s.empty() && s.find_first_of("nN") == std::string::npos &&
                     (base != 16 || s.find_first_of("pP") != std::string::npos);
      if (floatOK && (errno == 0 || std::isinf(f))) {
        // An integer such as 18446744073709551616, one above the unsigned limit, gets here. Taking
        // it as a float could lose digits unnoticed, so it is an error.
        if (text.find_first_of(".eEpP") == std::string_view::npos) errorf("integer overflow: " + quote(text));
        n->isFloat = true;
        n->f = f;
        // A float with a whole value counts as an integer too: "1e3" sets all three forms. The
        // range tests come first because converting an out-of-range double is undefined.
        if (!n->isInt && f >= -9.2e18 && f <= 9.2e18 && double(int64_t(f)) == f) n->isInt = true, n->i = int64_t(f);
        if (!n->isUint && f >= 0 && f <= 1.8e19 && double(uint64_t(f)) == f) n->isUint = true, n->u = uint64_t(f);
      }
    }
    if (!n->isInt && !n->isUint && !n->isFloat) errorf("illegal number syntax: " + quote(text));
    return n;
  }
};

}  // namespace

base::Error parse(std::string_view name, std::shared_ptr<const std::string> text, const ParseOptions& opts,
                  Arena& arena, std::vector<std::unique_ptr<Tree>>* trees) {
  std::vector<std::unique_ptr<Tree>> out;
  base::Error err;
  // Nesting never exceeds the number of parentheses and actions.
  int bound = 0;
  for (char c : *text) bound += c == '(';
  std::string_view body = *text;
  // Uses the same default as lex(), so the count sees the delimiters the lexer will. The counting
  // has to be done before text is moved into the parser below.
  std::string_view left = opts.leftDelim.empty() ? std::string_view("{{") : opts.leftDelim;
  for (size_t i = body.find(left); i != std::string_view::npos && bound < kShallowDepth; i = body.find(left, i + 1)) {
    bound++;
  }
  runWithDepth(bound, [&] {
    // Caught inside the callable, so a parse error doesn't unwind through runWithDepth().
    try {
      Parser p(name, std::move(text), opts, arena, &out);
      p.run();
    } catch (const ParseFailure& f) {
      err = base::Error(f.message);
    }
  });
  // On failure out is dropped with its trees and *trees stays as it was. Nodes already made remain
  // in the arena until that is freed.
  if (err) return err;
  for (auto& t : out) trees->push_back(std::move(t));
  return base::Error();
}

}  // namespace tmpl
