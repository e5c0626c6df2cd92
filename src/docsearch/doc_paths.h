// Where the doc command looks: the package directories of the Go root and
// the GOPATH workspaces, and the documentation site a source file maps to.
#pragma once

#include <string>
#include <vector>

namespace docsearch {

// The GOPATH variable split at ":" (empty entries dropped; none when unset).
std::vector<std::string> splitGopath();

// The directories below root/src, in lexical order, whose last element is
// pkg (all of them for an empty pkg). Paths holding "/." are left out with
// everything below them; links below the root are not followed.
std::vector<std::string> pathsFor(const std::string& root, const std::string& pkg);

// pathsFor of the Go root, then of each GOPATH entry in order.
std::vector<std::string> paths(const std::string& pkg);

// The documentation-site base of a source file and the source root whose
// package paths the site knows.
struct DocSite {
  std::string urlBase;     // ".../pkg", ".../cmd", or the workspace site
  std::string sourceRoot;  // removed from the file path to form the URL path; may be empty
};

// Standard packages go to the Go project's site under "/pkg", commands under
// "/cmd", everything else to the public package site. The hosts come from
// KORVANA_GODOC_URL and KORVANA_PKGDOC_URL when set.
DocSite docSiteFor(const std::string& filePath);

}  // namespace docsearch
