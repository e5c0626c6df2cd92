// Doc comments in canonical form (as gofmt 1.19 rewrites them).
#include "gosrc/printer_impl.h"

namespace gosrc::printer_detail {

bool formatDocComment(const List<Comment*>& /*list*/, std::vector<std::string>* /*out*/) {
  return false;  // TODO: reformatting not written yet; comments print as written
}

void fixGoBuildLines(std::string& /*out*/, const std::vector<size_t>& /*goBuild*/,
                     const std::vector<size_t>& /*plusBuild*/) {}

}  // namespace gosrc::printer_detail
