// Compares pkgs JSON records with `go list -e -json` (GOPATH mode) for the
// same import paths, field by field. The differences that our record is
// meant to have are accepted here, each with its reason.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/strings.h"
#include "pkgs_json.h"

namespace pkgstest {

// The fields both sides fill the same way.
inline const std::vector<std::string>& comparedStrings() {
  static const std::vector<std::string> f = {"Dir", "ImportPath", "Name", "Doc", "Root"};
  return f;
}
inline const std::vector<std::string>& comparedLists() {
  static const std::vector<std::string> f = {
      "GoFiles",   "CgoFiles",    "IgnoredGoFiles", "CFiles",     "CXXFiles",     "HFiles",
      "SFiles",    "SysoFiles",   "SwigFiles",      "CgoCFLAGS",  "CgoCPPFLAGS",  "CgoCXXFLAGS",
      "CgoLDFLAGS", "CgoPkgConfig", "Imports",      "TestGoFiles", "TestImports", "XTestGoFiles",
      "XTestImports"};
  return f;
}

inline std::string joinList(const std::vector<std::string>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); i++) s += (i ? " " : "") + v[i];
  return s + "]";
}

// go list resolves an import found in a vendor directory of the Go root to
// "vendor/..." (or "cmd/vendor/..."); the build context records the path as
// the source writes it.
inline std::vector<std::string> unvendored(std::vector<std::string> v) {
  for (std::string& s : v) {
    size_t at = s.find("vendor/");
    if (at != std::string::npos && (at == 0 || s.compare(0, at, "cmd/") == 0)) s = s.substr(at + 7);
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// Blanks of any kind as one space, and go/doc's curly quotes back to the
// ASCII pairs they come from.
inline std::string normalDoc(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 3, "\u201c") == 0) {
      out += "``";
      i += 3;
    } else if (s.compare(i, 3, "\u201d") == 0) {
      out += "''";
      i += 3;
    } else if (s.compare(i, 3, "\u2028") == 0 || s.compare(i, 3, "\u2029") == 0 || s.compare(i, 2, "\u00a0") == 0) {
      out += ' ';
      i += s[i] == '\xc2' ? 2 : 3;
    } else {
      out += s[i++];
    }
  }
  std::string collapsed;
  for (char c : out) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  return collapsed;
}

// Go 1.19's synopsis reads the comment as a doc comment: it stops at the end
// of the first paragraph, prints `` and '' as curly quotes and takes every
// Unicode space as a blank. Ours is the classic first sentence, so go's is
// ours, possibly cut at a word boundary.
// Both end the sentence by the same rule, so where go's stops ours must not
// have a sentence end.
inline bool docAccepted(const std::string& ours, const std::string& theirs) {
  std::string a = normalDoc(ours), b = normalDoc(theirs);
  if (a == b) return true;
  if (b.empty() || a.size() <= b.size() || a.compare(0, b.size(), b) != 0 || a[b.size()] != ' ') return false;
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  size_t n = b.size();
  bool initial = n >= 2 && upper(b[n - 2]) && !(n >= 3 && upper(b[n - 3]));
  bool sentenceEnd = (b[n - 1] == '.' && !initial) || base::hasSuffix(b, "\u3002") || base::hasSuffix(b, "\uff0e");
  return !sentenceEnd;
}

// Standard: go list asks only that the first path element has no dot; the
// record asks that the whole path has none.
inline bool standardAccepted(const Json& ours, const Json& theirs) {
  bool a = ours.flag("Standard"), b = theirs.flag("Standard");
  if (a == b) return true;
  std::string ip = ours.str("ImportPath");
  return b && !a && ours.flag("Goroot") && ip.find('.') != std::string::npos &&
         ip.substr(0, ip.find('/')).find('.') == std::string::npos;
}

struct GoListResult {
  std::vector<Json> records;
  std::string error;
};

inline GoListResult goList(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           const std::string& dir = "") {
  GoListResult out;
  auto goPath = base::lookPath("go");
  if (!goPath.ok()) {
    out.error = "no go command: " + goPath.error().message();
    return out;
  }
  base::ProcessSpec spec;
  spec.path = *goPath;
  spec.args = {"list", "-e", "-json"};
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  spec.env = env;
  spec.env.push_back("GO111MODULE=off");
  spec.env.push_back("GOFLAGS=");
  spec.dir = dir;
  spec.captureStdout = spec.captureStderr = true;
  base::ProcessResult r = base::runProcess(spec);
  JsonReader reader(r.stdoutText);
  out.records = reader.stream();
  if (!reader.error.empty()) out.error = "go list output: " + reader.error + "\n" + r.stderrText;
  return out;
}

// A main package with a default.pgo profile is built as its own variant
// from Go 1.21 on, and go list names each dependency "path [main path]";
// the build context knows nothing of profiles.
inline std::vector<std::string> withoutProfileVariant(std::vector<std::string> v, const std::string& ip) {
  std::string suffix = " [" + ip + "]";
  for (std::string& s : v)
    if (base::hasSuffix(s, suffix)) s.resize(s.size() - suffix.size());
  return v;
}

// go list refuses a command for a system that links only externally when
// cgo is off; that is a build decision, not a fact of the sources.
inline bool linkErrorAccepted(const Json& ours, const std::string& err) {
  return ours.str("Name") == "main" && base::contains(err, "requires external (cgo) linking, but cgo is not enabled");
}

// The index enters no directory below a root's first level whose name
// begins with a digit (its walk's rule), so such packages are never listed
// although go list builds them.
inline bool outsideIndex(const std::string& importPath) {
  std::vector<std::string_view> elems = base::split(importPath, "/");
  for (size_t i = 1; i < elems.size(); i++)
    if (!elems[i].empty() && elems[i][0] >= '0' && elems[i][0] <= '9') return true;
  return false;
}

// How often each accepted difference occurred.
struct Accepted {
  int doc = 0, standard = 0, vendorImports = 0, cSide = 0, profileVariant = 0, linkError = 0;
};

// Mismatches between our records and go list's, one line each.
inline std::vector<std::string> compareWithGoList(const std::vector<Json>& ours, const std::vector<std::string>& env,
                                                  bool cgoEnabled, Accepted* accepted = nullptr) {
  Accepted dummy;
  Accepted& acc = accepted != nullptr ? *accepted : dummy;
  std::vector<std::string> bad;
  std::vector<std::string> paths;
  for (const Json& p : ours) paths.push_back(p.str("ImportPath"));
  std::map<std::string, Json> theirs;
  for (size_t i = 0; i < paths.size(); i += 200) {
    std::vector<std::string> chunk(paths.begin() + i, paths.begin() + std::min(paths.size(), i + 200));
    GoListResult r = goList(chunk, env);
    if (!r.error.empty()) {
      bad.push_back(r.error);
      return bad;
    }
    for (Json& t : r.records) theirs[t.str("ImportPath")] = std::move(t);
  }
  for (const Json& p : ours) {
    std::string ip = p.str("ImportPath");
    auto it = theirs.find(ip);
    if (it == theirs.end()) {
      bad.push_back(ip + ": go list has no record");
      continue;
    }
    const Json& t = it->second;
    if (const Json* e = t.get("Error")) {
      if (linkErrorAccepted(p, e->str("Err"))) acc.linkError++;
      else bad.push_back(ip + ": go list reports an error: " + e->str("Err"));
    }
    for (const std::string& f : comparedStrings()) {
      std::string a = p.str(f), b = t.str(f);
      if (a == b) continue;
      if (f == "Doc" && docAccepted(a, b)) {
        acc.doc++;
        continue;
      }
      bad.push_back(ip + ": " + f + ": ours \"" + a + "\", go list \"" + b + "\"");
    }
    if (p.flag("Goroot") != t.flag("Goroot")) bad.push_back(ip + ": Goroot differs");
    if (!standardAccepted(p, t)) bad.push_back(ip + ": Standard differs");
    else if (p.flag("Standard") != t.flag("Standard")) acc.standard++;
    for (const std::string& f : comparedLists()) {
      std::vector<std::string> a = p.list(f), b = t.list(f);
      if (a == b) continue;
      bool imports = f == "Imports" || f == "TestImports" || f == "XTestImports";
      if (imports && p.str("Name") == "main") {
        std::vector<std::string> plain = withoutProfileVariant(b, ip);
        if (plain != b) {
          acc.profileVariant++;
          b = std::move(plain);
          if (a == b) continue;
        }
      }
      if (imports && p.flag("Goroot") && a == unvendored(b)) {
        acc.vendorImports++;
        continue;
      }
      // Without cgo the go command drops the C-side sources that only a C
      // compiler could build; the build context still lists them.
      bool cSide = f == "CFiles" || f == "CXXFiles" || f == "SwigFiles";
      if (cSide && !cgoEnabled && b.empty()) {
        acc.cSide++;
        continue;
      }
      bad.push_back(ip + ": " + f + ": ours " + joinList(a) + ", go list " + joinList(b));
    }
  }
  return bad;
}

}  // namespace pkgstest
