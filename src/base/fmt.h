// Printf-style formatting with the verbs, flags and error texts of Go's
// fmt package: %v %s %q %x %X %d %o %b %c %U %t %e %f %g %T %%, the flags
// "-+# 0", widths and precisions (also "*"), counted in runes.
//
// Arguments are strings, integers, bools, floating-point numbers, runes
// (wrap them in Rune; a char counts as one), base::Error, nullptr, and
// objects or pointers to objects with a toString() member; such objects may
// also give typeName() for %T and goString() for %#v.  A std::vector of
// any of these prints as a Go slice.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"

namespace base {

// A rune argument: %v and %d print its number, %c and %q the character.
struct Rune {
  rune r;
};

template <typename T>
concept HasToString = requires(const T& t) {
  { t.toString() } -> std::convertible_to<std::string>;
};

class Arg {
 public:
  enum class Kind { String, Int, Uint, Bool, Float, Rune, Nil, Object, List };

  // The entry points of a formattable object's type.
  struct ObjectOps {
    std::string (*toString)(const void*);
    std::string (*typeName)(const void*);  // null: no name
    std::string (*goString)(const void*);  // null: toString
  };

  Arg(std::string_view s) : kind_(Kind::String), type_("string"), str_(s) {}
  Arg(const std::string& s) : Arg(std::string_view(s)) {}
  Arg(const char* s) : Arg(std::string_view(s ? s : "")) {}
  Arg(bool b) : kind_(Kind::Bool), type_("bool"), u_(b) {}
  Arg(char c) : kind_(Kind::Rune), type_("int32"), i_(static_cast<unsigned char>(c)) {}
  Arg(Rune r) : kind_(Kind::Rune), type_("int32"), i_(r.r) {}
  Arg(double d) : kind_(Kind::Float), type_("float64"), f_(d) {}
  Arg(float d) : kind_(Kind::Float), type_("float32"), f_(d) {}
  Arg(std::nullptr_t) : kind_(Kind::Nil), type_("<nil>") {}
  Arg(const Error& e) : kind_(Kind::String), type_("*errors.errorString"), str_(e.message()) {}

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Arg(T v) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      i_ = v;
      type_ = sizeof(T) == 1 ? "int8" : sizeof(T) == 2 ? "int16" : sizeof(T) == 4 ? "int" : "int64";
    } else {
      kind_ = Kind::Uint;
      u_ = v;
      type_ = sizeof(T) == 1 ? "uint8" : sizeof(T) == 2 ? "uint16" : sizeof(T) == 4 ? "uint" : "uint64";
    }
  }

  template <HasToString T>
  Arg(const T& obj) : kind_(Kind::Object), obj_(&obj), ops_(&opsFor<T>()) {}
  template <HasToString T>
  Arg(const T* obj) : kind_(Kind::Object), obj_(obj), ops_(&opsFor<T>()) {}
  template <HasToString T>
  Arg(T* obj) : Arg(static_cast<const T*>(obj)) {}

  // A vector prints as Go prints a slice: "[a b]", and "[]T{a, b}" for %#v.
  template <typename T>
    requires std::constructible_from<Arg, const T&>
  Arg(const std::vector<T>& v) : kind_(Kind::List), obj_(&v), list_(&listOpsFor<T>()) {}

  Kind kind() const { return kind_; }
  size_t listSize() const { return list_->size(obj_); }
  Arg listAt(size_t i) const { return list_->at(obj_, i); }
  std::string listElemType() const { return list_->elemType(obj_); }
  // Go's name of the argument's type, as %T prints it.
  std::string typeName() const;
  std::string_view str() const { return str_; }
  int64_t i() const { return i_; }
  uint64_t u() const { return u_; }
  double f() const { return f_; }
  bool isFloat32() const { return kind_ == Kind::Float && type_[5] == '3'; }
  bool isNilObject() const { return kind_ == Kind::Object && obj_ == nullptr; }
  std::string objectString() const { return ops_->toString(obj_); }
  std::string objectGoString() const {
    return ops_->goString ? ops_->goString(obj_) : ops_->toString(obj_);
  }

 private:
  template <typename T>
  static const ObjectOps& opsFor() {
    static const ObjectOps ops = {
        [](const void* p) -> std::string { return static_cast<const T*>(p)->toString(); },
        []() -> std::string (*)(const void*) {
          if constexpr (requires(const T& t) { { t.typeName() } -> std::convertible_to<std::string>; }) {
            return [](const void* p) -> std::string { return static_cast<const T*>(p)->typeName(); };
          } else {
            return nullptr;
          }
        }(),
        []() -> std::string (*)(const void*) {
          if constexpr (requires(const T& t) { { t.goString() } -> std::convertible_to<std::string>; }) {
            return [](const void* p) -> std::string { return static_cast<const T*>(p)->goString(); };
          } else {
            return nullptr;
          }
        }(),
    };
    return ops;
  }

  struct ListOps {
    size_t (*size)(const void*);
    Arg (*at)(const void*, size_t);
    std::string (*elemType)(const void*);
  };

  template <typename T>
  static const ListOps& listOpsFor() {
    using V = std::vector<T>;
    static const ListOps ops = {
        [](const void* p) { return static_cast<const V*>(p)->size(); },
        [](const void* p, size_t i) { return Arg((*static_cast<const V*>(p))[i]); },
        [](const void* p) -> std::string {
          const V& v = *static_cast<const V*>(p);
          if (!v.empty()) return Arg(v[0]).typeName();
          if constexpr (std::is_default_constructible_v<T> && !HasToString<T>) {
            return Arg(T{}).typeName();
          } else {
            return "?";
          }
        },
    };
    return ops;
  }

  Kind kind_ = Kind::Nil;
  const char* type_ = "";
  std::string_view str_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  const void* obj_ = nullptr;
  const ObjectOps* ops_ = nullptr;
  const ListOps* list_ = nullptr;
};

// Formats args by format, appending to out.
void vappendf(std::string& out, std::string_view format, std::span<const Arg> args);
// Each argument as %v; a space between two operands when neither is a string.
void vappendPrint(std::string& out, std::span<const Arg> args);

template <typename... Ts>
void appendf(std::string& out, std::string_view format, const Ts&... args) {
  const Arg list[] = {Arg(args)..., Arg(nullptr)};
  vappendf(out, format, std::span<const Arg>(list, sizeof...(Ts)));
}

template <typename... Ts>
std::string sprintf(std::string_view format, const Ts&... args) {
  std::string out;
  appendf(out, format, args...);
  return out;
}

// As Go's Sprint.
template <typename... Ts>
std::string sprint(const Ts&... args) {
  const Arg list[] = {Arg(args)..., Arg(nullptr)};
  std::string out;
  vappendPrint(out, std::span<const Arg>(list, sizeof...(Ts)));
  return out;
}

// As Go's Sprintln: spaces between all operands and a line end.
template <typename... Ts>
std::string sprintln(const Ts&... args) {
  std::string out;
  bool first = true;
  ((out += first ? "" : " ", first = false, appendf(out, "%v", args)), ...);
  out += '\n';
  return out;
}

}  // namespace base
