/*
 * Writes types and objects as text close to Go source. writeType does the recursive work,
 * appending to a string passed along; tuples, signatures and type parameter lists have their own
 * writers, which call back into it. objectString adds the object's kind and name around that.
 * Package prefixes depend on state outside the arguments, which RelativeTo and ByPackageName set
 * for as long as they live. A further variable, aliasDeclared, lets an alias declaration show its
 * right-hand side instead of its own name.
 */
#include "gotypes/typestring.h"

#include "gotypes/version.h"

#include "gotypes/predicates.h"

namespace gotypes {

namespace {

// When set, names from this package get no prefix and others get their package's name. It takes
// precedence over byName, and also makes writeType print the universe's empty interface as any.
const Package* relative = nullptr;
bool byName = false;

// For a type T in package b with path a/b, the default is a/b.T. With byName, or relative to
// another package, it is b.T, and relative to b itself it is T. Objects without a package, such as
// predeclared ones, get no prefix.
void writePackagePrefix(std::string& out, const Package* pkg) {
  if (!pkg) return;
  if (relative) {
    // The paths are compared too, so a second Package object for the same path counts as the same
    // package.
    if (pkg == relative || pkg->path == relative->path) return;
    out += pkg->name;
  } else if (byName && !pkg->name.empty()) {
    out += pkg->name;
  } else {
    out += pkg->path;
  }
  out += '.';
}

void writeTuple(std::string& out, const Tuple* t, bool variadic) {
  out += '(';
  if (t) {
    for (size_t i = 0; i < t->vars.size(); i++) {
      const Var* v = t->vars[i];
      if (i > 0) out += ", ";
      if (!v->name.empty()) {
        out += v->name;
        out += ' ';
      }
      const Type* typ = v->type;
      // A variadic parameter is stored with its slice type, so the last one is unwrapped: args of
      // type []string is written as args ...string.
      if (variadic && i + 1 == t->vars.size()) {
        if (typ && typ->kind == TypeKind::Slice) {
          out += "...";
          writeType(out, static_cast<const Slice*>(typ)->elem);
          continue;
        }
        // A variadic string parameter of append(s, "..."...) stays as it is.
      }
      writeType(out, typ);
    }
  }
  out += ')';
}

void writeTypeParams(std::string& out, const std::vector<TypeParam*>& tps) {
  if (tps.empty()) return;
  // Consecutive parameters with the very same constraint share it:
  // [K, V comparable].
  out += '[';
  const Type* prev = nullptr;
  for (size_t i = 0; i < tps.size(); i++) {
    if (i > 0) {
      // A constraint is held back until the next parameter turns out to have a different one,
      // compared by pointer; the last is written after the loop. For K comparable, V any, the
      // second pass writes comparable, a comma and V, and the end adds any.
      if (tps[i]->bound != prev) {
        out += ' ';
        writeType(out, prev);
      }
      out += ", ";
    }
    prev = tps[i]->bound;
    out += tps[i]->obj->name;
  }
  out += ' ';
  writeType(out, prev);
  out += ']';
}

void writeTypeParamsFor(std::string& out, const Named* n) {
  // An instance carries the tparams of its generic type as well, so targs decides: List[int] must
  // not be followed by [T any].
  if (n->targs.empty()) writeTypeParams(out, n->tparams);
}

void writeTypeList(std::string& out, const std::vector<Type*>& ts) {
  for (size_t i = 0; i < ts.size(); i++) {
    if (i > 0) out += ", ";
    writeType(out, ts[i]);
  }
}

void writeTerm(std::string& out, const Term& t) {
  if (t.tilde) out += '~';
  writeType(out, t.type);
}

}  // namespace

// Leaves out the word func, so that the text can follow a method or function name as well as a
// func type. A single unnamed result goes without parentheses, as in (x int) string; named or
// multiple results are written as a tuple.
void writeSignature(std::string& out, const Signature* sig) {
  writeTypeParams(out, sig->tparams);
  writeTuple(out, sig->params, sig->variadic);
  const Tuple* r = sig->results;
  if (!r || r->vars.empty()) return;
  out += ' ';
  if (r->vars.size() == 1 && r->vars[0]->name.empty()) {
    writeType(out, r->vars[0]->type);
    return;
  }
  writeTuple(out, r, false);
}

namespace {
// The alias whose declaration is being written names its right-hand side
// only inside it.
thread_local const Type* aliasDeclared = nullptr;
}  // namespace

void writeType(std::string& out, const Type* t) {
  if (!t) {
    out += "<nil>";
    return;
  }
  // From release 23 on, a type reached through an alias is written by the alias's name and
  // arguments, and its structure is not visited. The type held in aliasDeclared is exempt.
  if (t->alias && t != aliasDeclared && goTypesRelease() >= 23) {
    writePackagePrefix(out, t->alias->obj->pkg);
    out += t->alias->obj->name;
    if (!t->alias->targs.empty()) {
      out += '[';
      writeTypeList(out, t->alias->targs);
      out += ']';
    }
    return;
  }
  const Type* saved = aliasDeclared;
  // The exemption covers just the outermost node. It is cleared for everything nested, where the
  // alias is again written by name, and the destructor below puts it back on whichever return is
  // taken.
  aliasDeclared = nullptr;
  struct Restore {
    const Type* v;
    ~Restore() { aliasDeclared = v; }
  } restore{saved};
  switch (t->kind) {
    case TypeKind::Basic: {
      auto* b = static_cast<const Basic*>(t);
      if (b->bkind == BasicKind::UnsafePointer) out += "unsafe.";
      out += b->name;
      return;
    }
    case TypeKind::Pointer:
      out += '*';
      writeType(out, static_cast<const Pointer*>(t)->elem);
      return;
    case TypeKind::Array: {
      auto* a = static_cast<const Array*>(t);
      out += '[';
      out += a->len < 0 ? std::string("unknown") : std::to_string(a->len);
      out += ']';
      writeType(out, a->elem);
      return;
    }
    case TypeKind::Slice:
      out += "[]";
      writeType(out, static_cast<const Slice*>(t)->elem);
      return;
    case TypeKind::Map: {
      auto* m = static_cast<const Map*>(t);
      out += "map[";
      writeType(out, m->key);
      out += ']';
      writeType(out, m->elem);
      return;
    }
    case TypeKind::Chan: {
      auto* c = static_cast<const Chan*>(t);
      bool parens = false;
      switch (c->dir) {
        case ChanDir::SendRecv:
          out += "chan ";
          // chan (<-chan T) needs parentheses to keep its meaning.
          if (c->elem && c->elem->kind == TypeKind::Chan &&
              static_cast<const Chan*>(c->elem)->dir == ChanDir::RecvOnly)
            parens = true;
          break;
        case ChanDir::SendOnly: out += "chan<- "; break;
        case ChanDir::RecvOnly: out += "<-chan "; break;
      }
      if (parens) out += '(';
      writeType(out, c->elem);
      if (parens) out += ')';
      return;
    }
    case TypeKind::Struct: {
      auto* s = static_cast<const Struct*>(t);
      out += "struct{";
      for (size_t i = 0; i < s->fields.size(); i++) {
        if (i > 0) out += "; ";
        const Var* f = s->fields[i];
        // An embedded field has no name of its own in source, so its type alone is written.
        if (!f->embedded) {
          out += f->name;
          out += ' ';
        }
        writeType(out, f->type);
        std::string_view tag = s->tag(i);
        if (!tag.empty()) {
          out += ' ';
          out += constant::Value::makeString(std::string(tag)).exactString();
        }
      }
      out += '}';
      return;
    }
    case TypeKind::Tuple:
      writeTuple(out, static_cast<const Tuple*>(t), false);
      return;
    case TypeKind::Signature:
      out += "func";
      writeSignature(out, static_cast<const Signature*>(t));
      return;
    case TypeKind::Union: {
      auto* u = static_cast<const Union*>(t);
      // Go 1.19 writes "A|B", later releases "A | B".
      const char* sep = goTypesRelease() > 19 ? " | " : "|";
      for (size_t i = 0; i < u->terms.size(); i++) {
        if (i > 0) out += sep;
        writeTerm(out, u->terms[i]);
      }
      return;
    }
    case TypeKind::Interface: {
      auto* it = static_cast<const Interface*>(t);
      // Error messages say any, as the toolchain does; the text forms of
      // the type query never do.
      if (relative && t == universeAnyType()) {
        out += "any";
        return;
      }
      // A constraint written bare, such as ~int | string, is held as an implicit interface around
      // one embedded type; it is printed without the interface{} wrapper.
      if (it->implicit && it->methods.empty() && it->embeddeds.size() == 1) {
        writeType(out, it->embeddeds[0]);
        return;
      }
      out += "interface{";
      bool first = true;
      for (const Func* m : it->methods) {
        if (!first) out += "; ";
        first = false;
        out += m->name;
        writeSignature(out, m->sig());
      }
      for (const Type* e : it->embeddeds) {
        if (!first) out += "; ";
        first = false;
        writeType(out, e);
      }
      // Such an interface has no method or embedded type to show, so the flag in its type set is
      // the one sign of comparable. Where the set has not been computed, the text is interface{}.
      if (it->embeddeds.empty() && it->methods.empty() && it->tset && it->tset->comparable) out += "comparable";
      out += '}';
      return;
    }
    case TypeKind::Named: {
      auto* n = static_cast<const Named*>(t);
      if (n->obj) {
        // Type names are qualified wherever they are declared.
        writePackagePrefix(out, n->obj->pkg);
        out += n->obj->name;
      } else {
        out += "<Named w/o object>";
      }
      // Arguments are checked first because an instance has tparams too: it prints as List[int],
      // the generic type itself as List[T any].
      if (!n->targs.empty()) {
        out += '[';
        writeTypeList(out, n->targs);
        out += ']';
      } else if (!n->tparams.empty()) {
        writeTypeParams(out, n->tparams);
      }
      return;
    }
    case TypeKind::TypeParam: {
      auto* p = static_cast<const TypeParam*>(t);
      out += p->obj ? std::string(p->obj->name) : std::string("?");
      // A type parameter named as a predeclared object says it is none
      // (after Go 1.19).
      if (p->obj && goTypesRelease() > 19 && universe()->lookup(p->obj->name)) out += "/* type parameter */";
      return;
    }
  }
}

std::string typeString(const Type* t) {
  std::string s;
  writeType(s, t);
  return s;
}

std::string qualifiedName(const Object* obj) {
  std::string s;
  // The prefix is given if the package scope holds this very object under that name. Locals,
  // fields and methods therefore stay bare, even when a package-level object shares their name.
  if (obj->pkg && obj->pkg->scope && obj->pkg->scope->lookup(obj->name) == obj) writePackagePrefix(s, obj->pkg);
  s += obj->name;
  return s;
}

const char* objKindName(ObjKind k) {
  switch (k) {
    case ObjKind::PkgName: return "package";
    case ObjKind::Const: return "const";
    case ObjKind::TypeName: return "type";
    case ObjKind::Var: return "var";
    case ObjKind::Func: return "func";
    case ObjKind::Label: return "label";
    case ObjKind::Builtin: return "builtin";
    case ObjKind::Nil: return "nil";
  }
  return "?";
}

// Package names, types, functions and nil return their finished text from inside the switch.
// Constants, variables, labels and builtins write just their kind there and go on to the shared
// end, which adds name and type, as in var p.x int.
std::string objectString(const Object* obj) {
  std::string out;
  const Type* typ = obj->type;
  switch (obj->kind) {
    case ObjKind::PkgName: {
      auto* p = static_cast<const PkgName*>(obj);
      out += "package ";
      out += obj->name;
      // The path is shown where it tells more than the name: fmt gives package fmt, while
      // math/rand gives package rand ("math/rand").
      if (p->imported && !p->imported->path.empty() && p->imported->path != obj->name) {
        out += " (\"";
        out += p->imported->path;
        out += "\")";
      }
      return out;
    }
    case ObjKind::Const: out += "const"; break;
    case ObjKind::TypeName: {
      auto* tn = static_cast<const TypeName*>(obj);
      if (typ && typ->kind == TypeKind::TypeParam) {
        out += "type parameter ";
        out += obj->name;
        out += ' ';
        writeType(out, static_cast<const TypeParam*>(typ)->bound);
        return out;
      }
      out += "type ";
      out += qualifiedName(obj);
      if (!typ) return out;
      // Predeclared basic types (and unsafe.Pointer) name themselves; other
      // names for basic types (aliases) show nothing more where aliases are
      // no types of their own (before Go 1.23).
      if (typ->kind == TypeKind::Basic && (!obj->pkg || obj->pkg == unsafePackage() || !typ->alias)) {
        if (!obj->pkg || obj->pkg == unsafePackage()) {
          out += ' ';
          writeType(out, typ);
        }
        return out;
      }
      if (tn->isAlias()) {
        if (!tn->aliasTparams.empty()) {
          out += '[';
          // Each parameter gets its own constraint here, [K any, V any], unlike writeTypeParams,
          // which lets neighbours share one.
          for (size_t i = 0; i < tn->aliasTparams.size(); i++) {
            if (i > 0) out += ", ";
            out += tn->aliasTparams[i]->obj->name;
            out += ' ';
            writeType(out, tn->aliasTparams[i]->bound);
          }
          out += ']';
        }
        out += " = ";
        // The right-hand side as written, itself perhaps an alias.
        if (typ->alias && typ->alias->obj == tn && typ->alias->rhs) {
          writeType(out, typ->alias->rhs);
          return out;
        }
        // Without this, writeType would answer with the alias's own name, and type A = []int would
        // read as A = A. It is reset right after, so later texts use the alias name again.
        aliasDeclared = typ;
        writeType(out, typ);
        aliasDeclared = nullptr;
        return out;
      }
      if (typ->kind == TypeKind::Named) {
        auto* n = static_cast<const Named*>(typ);
        writeTypeParamsFor(out, n);
        out += ' ';
        // Shows the underlying type rather than the declared right-hand side: for type B A, where
        // A is a struct, the struct is written out.
        writeType(out, underlying(const_cast<Type*>(typ)));
        return out;
      }
      out += ' ';
      writeType(out, typ);
      return out;
    }
    case ObjKind::Var: out += static_cast<const Var*>(obj)->isField ? "field" : "var"; break;
    case ObjKind::Func: {
      out += "func ";
      auto* sig = static_cast<const Signature*>(typ);
      if (sig && sig->recv) {
        out += '(';
        // Methods of interface literals print their receiver as "interface".
        if (sig->recv->type && sig->recv->type->kind == TypeKind::Interface) out += "interface";
        else writeType(out, sig->recv->type);
        out += ").";
        out += obj->name;
      } else if (obj->pkg) {
        // Functions live at package level, init included.
        writePackagePrefix(out, obj->pkg);
        out += obj->name;
      } else {
        out += obj->name;
      }
      // Called directly instead of through writeType, which would put a second func in front of
      // the parameters.
      if (sig) writeSignature(out, sig);
      return out;
    }
    case ObjKind::Label: out += "label"; break;
    case ObjKind::Builtin: out += "builtin"; typ = nullptr; break;
    case ObjKind::Nil: return "nil";
  }
  out += ' ';
  // Labels have neither type nor package-level name, so the bare name completes the text.
  if (obj->kind == ObjKind::Label) {
    out += obj->name;
    return out;
  }
  out += qualifiedName(obj);
  if (typ) {
    out += ' ';
    writeType(out, typ);
  }
  return out;
}

// Saves the previous package and restores it on destruction, so these objects can be nested as
// long as they end in reverse order. Passing nullptr switches back to the unrelated forms for the
// inner stretch.
RelativeTo::RelativeTo(const Package* pkg) : saved_(relative) { relative = pkg; }
RelativeTo::~RelativeTo() { relative = saved_; }

// Has no effect on prefixes while a RelativeTo package is in force, since that is looked at first.
ByPackageName::ByPackageName() : saved_(byName) { byName = true; }
ByPackageName::~ByPackageName() { byName = saved_; }

}  // namespace gotypes
