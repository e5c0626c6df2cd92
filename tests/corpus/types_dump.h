// The lines the type-checker oracle prints for a checked package: every
// definition, use and selection with its position and text form, sorted.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gosrc/position.h"
#include "gotypes/checker.h"
#include "gotypes/typestring.h"

namespace typesdump {

inline std::string posString(gosrc::FileSet& fset, gosrc::Pos p) {
  if (p == gosrc::NoPos) return "-";
  gosrc::Position pos = fset.position(p);
  return pos.filename + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

inline std::vector<std::string> lines(gosrc::FileSet& fset, const gotypes::Info& info) {
  using namespace gotypes;
  std::vector<std::string> out;
  for (auto& [id, obj] : info.defs) {
    if (!obj) continue;
    out.push_back("def " + posString(fset, id->pos()) + " " + std::string(id->name) + " " + objectString(obj) + " @ " +
                  posString(fset, obj->pos));
  }
  for (auto& [id, obj] : info.uses)
    out.push_back("use " + posString(fset, id->pos()) + " " + std::string(id->name) + " " + objectString(obj) + " @ " +
                  posString(fset, obj->pos));
  for (auto& [e, sel] : info.selections)
    out.push_back("sel " + posString(fset, e->sel->pos()) + " " + selectionString(sel));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace typesdump
