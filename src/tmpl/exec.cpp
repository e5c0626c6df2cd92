// The executor: walks a parsed tree over a value, writing the output.
#include <algorithm>
#include <optional>

#include "tmpl/builtins.h"
#include "tmpl/deep_stack.h"
#include "tmpl/format.h"
#include "tmpl/template.h"
#include "tmpl/utf.h"

namespace tmpl {
namespace {

// Execution errors, break and continue unwind inside the executor only.
struct ExecFailure {
  // The finished text with its location prefix; execute passes it on unchanged.
  std::string message;
};
// Thrown by walk and caught in walkRange, BreakSignal around the whole loop and ContinueSignal
// around a single step. Neither these nor ExecFailure derive from std::exception, so the handler
// in evalCall does not take them for a failing function.
struct BreakSignal {};
struct ContinueSignal {};

// Template calls nest this deep at most; deeper recursion is reported
// instead of overflowing the stack.
constexpr int kMaxExecDepth = 4000;

// The state of one template invocation. walk handles the statements and appends to out_, the eval
// methods compute values, and errorf ends the walk by throwing. A nested template call gets a
// State of its own but writes to the same output.
class State {
 public:
  // The data goes in as "$" at the bottom of the stack, below every mark taken later, so no
  // scope's end removes it.
  State(const Template* t, std::string& out, const Value& dot) : tmpl_(t), out_(out) { vars_.emplace_back("$", dot); }

  void run(const Value& dot, const Node* root) { walk(dot, root); }

  // Reports the failure at the node last given to at(), so callers set the position first. Before
  // any walk there is no node and the text names just the template, as when execute finds no tree.
  [[noreturn]] void errorf(const std::string& msg) {
    std::string name = tmpl_->name();
    if (!node_) throw ExecFailure{"template: " + name + ": " + msg};
    throw ExecFailure{"template: " + errorLocation(node_) + ": executing " + quote(name) + " at <" + nodeString(node_) +
                      ">: " + msg};
  }

  const Template* tmpl_;
  std::string& out_;
  const Node* node_ = nullptr;
  // A stack of variables, innermost last. Lookups go from the back, so an inner declaration hides
  // an outer one of the same name until pop cuts the stack to an earlier mark.
  std::vector<std::pair<std::string, Value>> vars_;
  // How many template calls lie above this one; walkTemplate compares it with kMaxExecDepth.
  int depth_ = 0;

 private:
  void at(const Node* n) { node_ = n; }
  int release() const { return tmpl_->set().release; }
  // Marks a value as boxed when its container's type name ends in "interface {}", as "[]interface
  // {}" does. evalField then names that static type in its error, and evalPipeline clears the mark
  // once the value is a command's result.
  static Value element(const Value& container, const Value& v) {
    return v.withBoxed(container.typeName().ends_with("interface {}"));
  }
  size_t mark() const { return vars_.size(); }
  // The mark must not be above the current size, or resize would add empty variables instead of
  // removing some.
  void pop(size_t m) { vars_.resize(m); }
  void push(const std::string& name, Value v) { vars_.emplace_back(name, std::move(v)); }
  // Assigns to the innermost variable of that name where it lies on the stack, so an assignment
  // made inside an if or range body still holds after the block ends.
  void setVar(const std::string& name, Value v) {
    for (size_t i = vars_.size(); i-- > 0;) {
      if (vars_[i].first == name) {
        vars_[i].second = std::move(v);
        return;
      }
    }
    errorf("undefined variable: " + name);
  }
  // Counts from the top, 1 being the variable pushed last; n must lie between 1 and the stack's
  // size.
  void setTopVar(size_t n, Value v) { vars_[vars_.size() - n].second = std::move(v); }
  Value varValue(const std::string& name) {
    for (size_t i = vars_.size(); i-- > 0;) {
      if (vars_[i].first == name) return vars_[i].second;
    }
    errorf("undefined variable: " + name);
  }

  void walk(const Value& dot, const Node* n) {
    at(n);
    switch (n->type) {
      case NodeType::Action: {
        auto a = static_cast<const ActionNode*>(n);
        // No mark is taken here: a variable declared by an action must live on for the following
        // nodes, until the enclosing block pops it.
        Value v = evalPipeline(dot, a->pipe);
        // An action that declares or assigns variables prints nothing.
        if (a->pipe->decl.empty()) printValue(n, v);
        return;
      }
      case NodeType::Break: throw BreakSignal{};
      case NodeType::Continue: throw ContinueSignal{};
      case NodeType::Comment: return;
      case NodeType::If:
      case NodeType::With: walkIfOrWith(dot, static_cast<const BranchNode*>(n)); return;
      case NodeType::List:
        for (const Node* c : static_cast<const ListNode*>(n)->nodes) walk(dot, c);
        return;
      case NodeType::Range: walkRange(dot, static_cast<const BranchNode*>(n)); return;
      case NodeType::Template: walkTemplate(dot, static_cast<const TemplateNode*>(n)); return;
      case NodeType::Text: out_ += static_cast<const TextNode*>(n)->text; return;
      default: errorf("unknown node: " + nodeString(n));
    }
  }

  void walkIfOrWith(const Value& dot, const BranchNode* b) {
    // Taken before the pipeline runs, so a variable declared in the condition is visible in both
    // branches and gone afterwards. If break, continue or an error leaves by exception, the pop
    // below is skipped; for break and continue the enclosing range trims the stack.
    size_t m = mark();
    Value v = evalPipeline(dot, b->pipe);
    if (isTrue(v)) {
      // Only with moves dot to the tested value. Its else branch, like both branches of if, keeps
      // the old dot.
      walk(b->type == NodeType::With ? v : dot, b->list);
    } else if (b->elseList) {
      walk(dot, b->elseList);
    }
    pop(m);
  }

  // Evaluates the pipeline once and runs the body through the lambda one for each step, whatever
  // the kind of value. Two marks divide the scopes: popping to m drops what the body declared but
  // keeps the loop variables, and popping to outer drops those too.
  void walkRange(const Value& dot, const BranchNode* r) {
    at(r);
    size_t outer = mark();
    // For a declaring range this also pushes the loop variables, at first holding the whole ranged
    // value; each step overwrites them. An assigning range likewise sets its existing variables to
    // the whole value first.
    Value v = evalPipeline(dot, r->pipe);
    size_t m = mark();
    const PipeNode* p = r->pipe;
    auto one = [&](const Value& index, const Value& elem) {
      if (!p->decl.empty()) {
        if (p->isAssign) {
          // With two variables the first takes the index, with a single one it takes the element.
          setVar(p->decl[0]->ident[0], p->decl.size() > 1 ? index : elem);
        } else {
          setTopVar(1, elem);
        }
      }
      if (p->decl.size() > 1) {
        if (p->isAssign) {
          setVar(p->decl[1]->ident[0], elem);
        } else {
          // For $i, $e the pipeline pushed $i and then $e, so the element is at the top and the
          // index second from it.
          setTopVar(2, index);
        }
      }
      // Caught inside the step, so continue ends this step only; the pop that follows also clears
      // variables of blocks the exception left halfway.
      try {
        walk(elem, r->list);
      } catch (const ContinueSignal&) {
      }
      pop(m);
    };
    bool ran = false;
    try {
      switch (v.kind()) {
        case Kind::List: {
          const auto& items = v.asList();
          for (size_t i = 0; i < items.size(); i++) one(Value(int64_t(i)), element(v, items[i]));
          ran = !items.empty();
          break;
        }
        case Kind::Map: {
          for (const auto& [k, e] : v.asMap()) one(Value(k), element(v, e));
          ran = !v.asMap().empty();
          break;
        }
        case Kind::Int:
          if (release() < release::kRangeIntAndFunc) cannotIterate(v);
          // Over 0 .. n-1, each the index and the element.
          if (p->decl.size() > 1) errorf("can't use " + printed(v) + " to iterate over more than one variable");
          // A range over 3 runs with 0, 1 and 2; zero or a negative number runs no step and leads
          // to the else branch.
          for (int64_t i = 0; i < v.asInt(); i++) one(Value(i), Value(i));
          ran = v.asInt() > 0;
          break;
        case Kind::Func:
          // A function that declares no yielded values is no iterator and is refused like other
          // values that cannot be ranged.
          if (release() < release::kRangeIntAndFunc || v.asFunc().yields == 0) cannotIterate(v);
          ran = rangeOverFunc(v, p->decl.size(), one);
          break;
        // A missing value counts as empty, so the else branch runs.
        case Kind::Invalid: break;
        case Kind::Nil:
          // Nil slices and maps are empty; a nil pointer cannot be ranged.
          if (!v.typeName().starts_with("*")) break;
          [[fallthrough]];
        default: cannotIterate(v);
      }
    } catch (const BreakSignal&) {
      // Leaves without looking at the else branch: a loop ended by break has begun its body, even
      // though ran may not be set yet.
      pop(outer);
      return;
    }
    if (!ran && r->elseList) walk(dot, r->elseList);
    pop(outer);
  }

  static std::string printed(const Value& v) {
    std::string s;
    appendValue(s, v);
    return s;
  }
  // Go names the value after following its pointer: an error value is the
  // record holding its message.
  [[noreturn]] void cannotIterate(const Value& v) {
    std::string s;
    if (v.kind() == Kind::Error) {
      s = "{" + v.asString() + "}";
    } else {
      appendPrinted(s, v);
    }
    errorf("range can't iterate over " + s);
  }

  // Calls the iterator once with a yield function that runs the body for
  // each step; whether a step ran. An iterator of single values gives the
  // value as index and element, one of pairs the first as dot (and the
  // only variable) and the second as the element. Break, continue and
  // failures of the body end the yield calls and go on unwinding past
  // the iterator once it returns. A yield after the loop was stopped does
  // nothing.
  template <typename Step>
  bool rangeOverFunc(const Value& v, size_t vars, Step& one) {
    const Func& iter = v.asFunc();
    // Go's wording, word for word.
    if (vars > 1 && iter.yields == 1) errorf("can't use " + printed(v) + " iterate over more than one variable");
    // Set stopped on break as well as on failure; broke and failed record which of the two to
    // raise again after the iterator returns.
    bool ran = false, stopped = false, broke = false;
    std::optional<ExecFailure> failed;
    Func yield;
    yield.minArgs = yield.maxArgs = iter.yields;
    yield.typeName = iter.yields == 1 ? "func(interface {}) bool" : "func(interface {}, interface {}) bool";
    yield.body = [&](Args a) -> base::Result<Value> {
      if (stopped) return Value(false);
      ran = true;
      try {
        Value first = a.empty() ? Value() : a[0];
        Value second = a.size() > 1 ? a[1] : first;
        // For the pair ("a", 1), a loop with two variables gets "a" as index and 1 as dot; with
        // one variable or none, dot is "a" and the 1 is dropped.
        if (iter.yields == 2 && vars < 2) {
          one(first, first);
        } else {
          one(first, second);
        }
      } catch (const BreakSignal&) {
        stopped = broke = true;
      } catch (const ExecFailure& f) {
        stopped = true;
        failed = f;
      }
      // False tells the iterator to stop; after a normal step or continue it is true.
      return Value(!stopped);
    };
    std::vector<Value> args{Value::func(std::move(yield))};
    base::Result<Value> r = iter.body(args);
    // The body's own failure comes first, keeping its message and location, then break. An error
    // returned by the iterator counts only when neither happened.
    if (failed) throw *failed;
    if (broke) throw BreakSignal{};
    if (!r.ok()) errorf(r.error().message());
    return ran;
  }

  // Checks that the callee exists and the depth limit holds before evaluating the argument, so
  // those errors come ahead of any in the pipeline. Without a pipeline the callee's dot is no
  // value.
  void walkTemplate(const Value& dot, const TemplateNode* t) {
    at(t);
    const Template* callee = tmpl_->Lookup(t->name);
    if (!callee) errorf("template " + quote(t->name) + " not defined");
    if (depth_ >= kMaxExecDepth) errorf("exceeded maximum template depth (" + std::to_string(kMaxExecDepth) + ")");
    Value d = evalPipeline(dot, t->pipe);
    if (!callee->tree() || !callee->tree()->root) {
      errorf(quote(t->name) + " is an incomplete or empty template");
    }
    // The callee starts with a fresh variable stack, so it sees none of the caller's variables,
    // and its "$" is the argument. Errors inside it name the callee, since errorf uses this
    // State's own template.
    State inner(callee, out_, d);
    inner.depth_ = depth_ + 1;
    inner.walk(d, callee->tree()->root);
  }

  // Runs the commands from left to right, passing each result to the next as its final argument,
  // then stores the last one in the declared variables and returns it too.
  Value evalPipeline(const Value& dot, const PipeNode* pipe) {
    if (!pipe) return Value();
    at(pipe);
    Value v;
    bool have = false;
    for (const CommandNode* c : pipe->cmds) {
      // The command reads the previous result through the pointer; v is overwritten only after it
      // returns.
      v = evalCommand(dot, c, have ? &v : nullptr).withBoxed(false);
      // A nil interface read from a container is no value at all.
      if (v.isNil() && v.typeName() == "<nil>") v = Value();
      have = true;
    }
    // Variables are bound after all commands have run, so in $x := f $x the right side still reads
    // the outer $x.
    for (const VariableNode* var : pipe->decl) {
      if (pipe->isAssign) {
        setVar(var->ident[0], v);
      } else {
        push(var->ident[0], v);
      }
    }
    return v;
  }

  // Throws only when there are words after the first or a value came down the pipeline; otherwise
  // it returns and evaluation goes on.
  void notAFunction(const std::vector<Node*>& args, const Value* final) {
    if (args.size() > 1 || final) errorf("can't give argument to non-function " + nodeString(args[0]));
  }

  // Dispatches on the first word. Fields, chains, identifiers and variables receive the argument
  // list and the piped value, since they may end in a call; a parenthesized pipeline and the
  // constants below must stand alone.
  Value evalCommand(const Value& dot, const CommandNode* cmd, const Value* final) {
    const Node* first = cmd->args[0];
    switch (first->type) {
      case NodeType::Field: {
        auto f = static_cast<const FieldNode*>(first);
        at(f);
        return evalFieldChain(dot, dot, f, f->ident, &cmd->args, final);
      }
      case NodeType::Chain: return evalChainNode(dot, static_cast<const ChainNode*>(first), &cmd->args, final);
      case NodeType::Identifier:
        return evalFunction(dot, static_cast<const IdentifierNode*>(first), cmd, &cmd->args, final);
      case NodeType::Pipe:
        notAFunction(cmd->args, final);
        return evalPipeline(dot, static_cast<const PipeNode*>(first));
      case NodeType::Variable:
        return evalVariableNode(dot, static_cast<const VariableNode*>(first), &cmd->args, final);
      default: break;
    }
    at(first);
    notAFunction(cmd->args, final);
    switch (first->type) {
      case NodeType::Bool: return Value(static_cast<const BoolNode*>(first)->value);
      case NodeType::Dot: return dot;
      // As a command nil is refused, while evalArg accepts it as an argument.
      case NodeType::Nil: errorf("nil is not a command");
      case NodeType::Number: return idealConstant(static_cast<const NumberNode*>(first));
      case NodeType::String: return Value(static_cast<const StringNode*>(first)->text);
      default: break;
    }
    errorf("can't evaluate command " + quote(nodeString(first)));
  }

  // Chooses float or int by how the number is written, not by its value alone: 1.0 and 1e3 are
  // floats even though they are whole.
  Value idealConstant(const NumberNode* n) {
    at(n);
    const std::string& t = n->text;
    // In 0x1e the e is a digit, so plain hex must not pass for a float; 0x1p4 has an exponent and
    // may. Character constants such as 'e' or '.' are kept out for the same reason.
    bool hexInt = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && t.find_first_of("pP") == std::string::npos;
    bool runeInt = !t.empty() && t[0] == '\'';
    if (n->isFloat && !hexInt && !runeInt && t.find_first_of(".eEpP") != std::string::npos) return Value(n->f);
    if (n->isInt) return Value(n->i);
    // Reached when the number fits only an unsigned integer, which the int value of a template
    // cannot hold.
    if (n->isUint) errorf(t + " overflows int");
    return Value();
  }

  Value evalChainNode(const Value& dot, const ChainNode* chain, const std::vector<Node*>* args, const Value* final) {
    at(chain);
    if (chain->field.empty()) errorf("internal error: no fields in evalChainNode");
    if (chain->node->type == NodeType::Nil) errorf("indirection through explicit nil in " + nodeString(chain));
    // The part before the fields is evaluated on its own, without the command's arguments; those
    // go to the last field of the chain.
    Value pipe = evalArg(dot, chain->node);
    return evalFieldChain(dot, pipe, chain, chain->field, args, final);
  }

  Value evalVariableNode(const Value& dot, const VariableNode* v, const std::vector<Node*>* args,
                         const Value* final) {
    at(v);
    Value value = varValue(v->ident[0]);
    // A bare variable is not callable. args is null when the variable is itself an argument, and
    // then there is nothing to check.
    if (v->ident.size() == 1) {
      if (args) notAFunction(*args, final);
      return value;
    }
    // The first entry is the variable's name; for $x.A.B the fields to follow are A and B.
    std::vector<std::string> rest(v->ident.begin() + 1, v->ident.end());
    return evalFieldChain(dot, value, v, rest, args, final);
  }

  // Follows the names one by one, each result being the next receiver. Only the last name gets the
  // arguments: in .A.B 1, A is read without any and B is called with 1. The list of names must not
  // be empty.
  Value evalFieldChain(const Value& dot, Value receiver, const Node* node, const std::vector<std::string>& ident,
                       const std::vector<Node*>* args, const Value* final) {
    size_t n = ident.size();
    for (size_t i = 0; i + 1 < n; i++) receiver = evalField(dot, ident[i], node, nullptr, nullptr, receiver);
    return evalField(dot, ident[n - 1], node, args, final, receiver);
  }

  Value evalFunction(const Value& dot, const IdentifierNode* node, const Node* cmd, const std::vector<Node*>* args,
                     const Value* final) {
    at(node);
    const std::string& name = node->ident;
    // The set's own functions are looked up first and so replace built-ins of the same name. Such
    // a function also loses the special handling in evalCall: a user's "and" has all its arguments
    // evaluated.
    const FuncMap& user = tmpl_->set().funcs;
    auto it = user.find(name);
    const Func* f = nullptr;
    bool builtin = false;
    if (it != user.end()) {
      f = &it->second;
    } else {
      const FuncMap& b = builtins(release());
      auto bi = b.find(name);
      if (bi != b.end()) f = &bi->second, builtin = true;
    }
    if (!f) errorf(quote(name) + " is not a defined function");
    return evalCall(dot, *f, builtin, cmd, name, args, final);
  }

  Value evalField(const Value& dot, const std::string& fieldName, const Node* node, const std::vector<Node*>* args,
                  const Value* final, const Value& receiver) {
    // A field of a missing value is again missing, so a chain such as .A.B can run on past an
    // absent A, unless missing keys are set to be errors.
    if (!receiver.valid()) {
      if (tmpl_->set().missingKey == MissingKey::Error) errorf("nil data; no entry for key " + quote(fieldName));
      return Value();
    }
    // args includes the field itself as its first entry, so arguments begin at a size of two.
    bool hasArgs = (args && args->size() > 1) || final;
    switch (receiver.kind()) {
      case Kind::Nil: {
        std::string t = receiver.typeName();
        errorf("nil pointer evaluating " + (t == "<nil>" ? std::string("interface {}") : t) + "." + fieldName);
      }
      case Kind::Record: {
        const Record& r = receiver.asRecord();
        // A method wins over a field of the same name, and only a method may take arguments.
        if (const Func* m = r.method(fieldName)) return evalCall(dot, *m, false, node, fieldName, args, final);
        if (auto v = r.field(fieldName)) {
          if (hasArgs) errorf(fieldName + " has arguments but cannot be invoked as function");
          return *v;
        }
        break;
      }
      case Kind::Map: {
        if (hasArgs) errorf(fieldName + " is not a method but has arguments");
        const auto& m = receiver.asMap();
        auto it = m.find(fieldName);
        if (it != m.end()) return element(receiver, it->second);
        // An absent key follows the set's missingKey option: an error, the map's zero value, or no
        // value, which prints as "<no value>".
        if (tmpl_->set().missingKey == MissingKey::Error) errorf("map has no entry for key " + quote(fieldName));
        if (tmpl_->set().missingKey == MissingKey::Zero) return mapZero(receiver);
        return Value();
      }
      default: break;
    }
    // An error value is known by its interface type.
    std::string type = receiver.boxed()                  ? "interface {}"
                       : receiver.kind() == Kind::Error ? "error"
                                                         : receiver.typeName();
    errorf("can't evaluate field " + fieldName + " in type " + type);
  }

  // Checks the argument count, evaluates the arguments in order with the piped value last, checks
  // their kinds and then calls. A wrong count therefore fails before any argument is evaluated.
  Value evalCall(const Value& dot, const Func& fn, bool builtin, const Node* node, const std::string& name,
                 const std::vector<Node*>* allArgs, const Value* final) {
    std::vector<const Node*> args;
    if (allArgs) {
      // Entry 0 is the function's own word, not an argument.
      for (size_t i = 1; i < allArgs->size(); i++) args.push_back((*allArgs)[i]);
    }
    int numIn = int(args.size()) + (final ? 1 : 0);
    // Fixed only when both limits are equal; a negative maxArgs means no upper limit. Limits of 1
    // and 2 accept one or two arguments.
    bool variadic = fn.maxArgs < 0 || fn.maxArgs != fn.minArgs;
    if (variadic) {
      if (numIn < fn.minArgs) {
        errorf("wrong number of args for " + name + ": want at least " + std::to_string(fn.minArgs) + " got " +
               std::to_string(args.size()));
      }
      if (fn.maxArgs >= 0 && numIn > fn.maxArgs) {
        errorf("wrong number of args for " + name + ": want at most " + std::to_string(fn.maxArgs) + " got " +
               std::to_string(numIn));
      }
    } else if (numIn != fn.minArgs) {
      errorf("wrong number of args for " + name + ": want " + std::to_string(fn.minArgs) + " got " +
             std::to_string(numIn));
    }
    // These evaluate their arguments one at a time and stop at the first that decides, so and
    // false .X returns false without touching .X. The result is the deciding argument itself, or
    // the last one when none decides.
    if (builtin && (name == "and" || name == "or")) {
      Value v;
      for (const Node* a : args) {
        v = evalArg(dot, a);
        if (isTrue(v) == (name == "or")) return v;
      }
      // The piped value was computed beforehand and comes last, so it is the result when no
      // written argument decided.
      if (final) v = *final;
      return v;
    }
    std::vector<Value> argv;
    argv.reserve(size_t(numIn));
    for (const Node* a : args) argv.push_back(evalArg(dot, a));
    if (final) argv.push_back(*final);
    checkParams(fn, args, argv);
    base::Result<Value> r = base::Error();
    try {
      if (builtin && name == "call") {
        // Later releases name the function as the template wrote it, or
        // as Go prints a reflect.Value when it came down the pipeline.
        std::string callee;
        if (!args.empty()) {
          callee = nodeString(args[0]);
        } else if (final) {
          callee = final->kind() == Kind::String ? final->asString() : "<" + final->typeName() + " Value>";
        }
        r = callFunction(argv, release() >= release::kCallNamesFunction ? &callee : nullptr);
      } else {
        r = fn.body(argv);
      }
    } catch (const std::exception& e) {
      // A function that throws fails its call, as a panic in Go does.
      at(node);
      errorf("error calling " + name + ": " + e.what());
    }
    if (!r.ok()) {
      // Evaluating the arguments has moved the error position to one of them; this sets it back to
      // the call.
      at(node);
      errorf("error calling " + name + ": " + r.error().message());
    }
    return std::move(*r);
  }

  static const char* kindName(Kind k) {
    switch (k) {
      case Kind::Bool: return "bool";
      case Kind::Int: return "int";
      case Kind::Float: return "float64";
      case Kind::String: return "string";
      default: return "interface {}";
    }
  }

  // Typed parameters: a literal of the wrong kind is reported as Go's
  // parser-typed evaluation does, any other value as a type mismatch.
  void checkParams(const Func& fn, const std::vector<const Node*>& args, const std::vector<Value>& argv) {
    // Arguments beyond the declared parameter kinds go unchecked, and a kind of Invalid accepts
    // everything.
    for (size_t i = 0; i < fn.params.size() && i < argv.size(); i++) {
      Kind want = fn.params[i];
      if (want == Kind::Invalid || argv[i].kind() == want) continue;
      // A whole number written in the template may stand for a float parameter. The value is not
      // converted, so the function still receives an Int. An int from a variable or field is
      // refused.
      if (want == Kind::Float && argv[i].kind() == Kind::Int && i < args.size() &&
          args[i]->type == NodeType::Number) {
        continue;
      }
      // The piped value has no node of its own, so n is null for it and the error keeps the
      // earlier position.
      const Node* n = i < args.size() ? args[i] : nullptr;
      if (n) at(n);
      if (n && (n->type == NodeType::Bool || n->type == NodeType::Number || n->type == NodeType::String ||
                n->type == NodeType::Nil)) {
        if (n->type == NodeType::Nil) errorf(std::string("cannot assign nil to ") + kindName(want));
        const char* what = want == Kind::Int ? "integer" : want == Kind::Float ? "float" : kindName(want);
        errorf(std::string("expected ") + what + "; found " + nodeString(n));
      }
      errorf(std::string("wrong type for value; expected ") + kindName(want) + "; got " + argv[i].typeName());
    }
  }

  // Evaluates one operand. Fields, variables and functions standing here take no arguments of
  // their own; a call with arguments has to be a parenthesized pipeline.
  Value evalArg(const Value& dot, const Node* n) {
    at(n);
    switch (n->type) {
      case NodeType::Dot: return dot;
      case NodeType::Nil: return Value::nil();
      case NodeType::Field: {
        auto f = static_cast<const FieldNode*>(n);
        // A list holding just the field itself, which the later checks read as no arguments.
        std::vector<Node*> self{const_cast<Node*>(n)};
        at(f);
        return evalFieldChain(dot, dot, f, f->ident, &self, nullptr);
      }
      case NodeType::Variable: return evalVariableNode(dot, static_cast<const VariableNode*>(n), nullptr, nullptr);
      case NodeType::Pipe: return evalPipeline(dot, static_cast<const PipeNode*>(n));
      case NodeType::Identifier: {
        auto id = static_cast<const IdentifierNode*>(n);
        return evalFunction(dot, id, id, nullptr, nullptr);
      }
      case NodeType::Chain: return evalChainNode(dot, static_cast<const ChainNode*>(n), nullptr, nullptr);
      case NodeType::Bool: return Value(static_cast<const BoolNode*>(n)->value);
      case NodeType::Number: return idealConstant(static_cast<const NumberNode*>(n));
      case NodeType::String: return Value(static_cast<const StringNode*>(n)->text);
      default: break;
    }
    errorf("can't handle " + nodeString(n) + " for arg of type interface {}");
  }

  void printValue(const Node* n, const Value& v) {
    at(n);
    // No value is printed as text, not treated as an error; functions are refused because they
    // have no printed form here.
    if (!v.valid()) {
      out_ += "<no value>";
      return;
    }
    if (v.kind() == Kind::Func) errorf("can't print " + nodeString(n) + " of type " + v.typeName());
    appendPrinted(out_, v);
  }
};

}  // namespace

// Returns the failure as an Error. Whatever was written to out before it stays there.
base::Error execute(const Template& t, std::string& out, const Value& data) {
  base::Error err;
  // The body may run on another thread, where an exception could not reach the caller, so the
  // executor's exceptions are caught inside it and handed over through err. The caller waits until
  // it is done, which keeps the captured references valid.
  runWithDepth(recursionBound(t), [&] {
    State s(&t, out, data);
    try {
      if (!t.tree() || !t.tree()->root) s.errorf(quote(t.name()) + " is an incomplete or empty template");
      s.run(data, t.tree()->root);
    } catch (const ExecFailure& f) {
      err = base::Error(f.message);
    } catch (const BreakSignal&) {
      // Reached when the signal met no enclosing range on its way out.
      err = base::Error("template: " + t.name() + ": {{break}} outside {{range}}");
    } catch (const ContinueSignal&) {
      err = base::Error("template: " + t.name() + ": {{continue}} outside {{range}}");
    }
  });
  return err;
}

}  // namespace tmpl
