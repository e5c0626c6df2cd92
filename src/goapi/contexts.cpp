// The build contexts of the api command's multi-context mode, and the merge
// of the feature lines found in each.
#include <algorithm>

#include "base/fmt.h"
#include "base/log.h"
#include "base/strings.h"
#include "goapi/walker.h"

namespace goapi {

std::string ApiContext::name() const {
  std::string s = ctx.GOOS + "-" + ctx.GOARCH;
  if (ctx.CgoEnabled) s += "-cgo";
  return s;
}

static ApiContext makeContext(const char* goos, const char* goarch, bool cgo) {
  ApiContext c;
  c.ctx.GOOS = goos;
  c.ctx.GOARCH = goarch;
  c.ctx.CgoEnabled = cgo;
  c.ctx.Compiler = "";
  return c;
}

std::vector<ApiContext> builtinContexts() {
  return {
      makeContext("linux", "386", true),      makeContext("linux", "386", false),
      makeContext("linux", "amd64", true),    makeContext("linux", "amd64", false),
      makeContext("linux", "arm", false),     makeContext("darwin", "386", true),
      makeContext("darwin", "386", false),    makeContext("darwin", "amd64", true),
      makeContext("darwin", "amd64", false),  makeContext("windows", "amd64", false),
      makeContext("windows", "386", false),   makeContext("freebsd", "amd64", false),
      makeContext("freebsd", "386", false),
  };
}

ApiContext parseContext(const std::string& text) {
  std::vector<std::string_view> parts = base::split(text, "-");
  if (parts.size() < 2) base::fatal(base::sprintf("bad context: %q", text));
  ApiContext c;
  c.ctx.GOOS = std::string(parts[0]);
  c.ctx.GOARCH = std::string(parts[1]);
  if (parts.size() == 3) {
    if (parts[2] != "cgo") base::fatal(base::sprintf("bad context: %q", text));
    c.ctx.CgoEnabled = true;
  }
  return c;
}

// The merged lines of several contexts: a line that holds everywhere once,
// any other once per context with the context named after the package part.
std::vector<std::string> mergeContextFeatures(const std::map<std::string, std::set<std::string>>& featureCtx,
                                              size_t contextCount) {
  std::vector<std::string> out;
  for (const auto& [line, ctxs] : featureCtx) {
    if (ctxs.size() == contextCount) {
      out.push_back(line);
      continue;
    }
    size_t comma = line.find(',');
    for (const std::string& c : ctxs) {
      // A line without a comma (a separator without one) takes the tag at its end.
      if (comma == std::string::npos) out.push_back(base::sprintf("%s (%s)", line, c));
      else out.push_back(base::sprintf("%s (%s)%s", line.substr(0, comma), c, line.substr(comma)));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace goapi
