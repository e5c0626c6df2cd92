// The input kinds of present, reading a document, and the check that the
// images it shows exist.
#include <variant>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "present/parse.h"
#include "presenthtml/render.h"

namespace presenthtml {

const std::map<std::string, std::string> extensions = {
    {".slide", "slides.tmpl"},
    {".article", "article.tmpl"},
};

bool isDoc(const std::string& path) { return extensions.count(std::string(base::filepath::ext(path))) > 0; }

// A failed read is returned as it is; ctx goes on to Parse as well.
base::Result<present::Doc> parse(const std::string& path, int) {
  present::Context ctx = present::DefaultContext();
  auto content = ctx.ReadFile(path);
  if (!content.ok()) return content.error();
  return present::Parse(ctx, *content, path);
}

bool playable(const present::Code&) { return false; }

bool isSkipURL(const std::string& url) {
  return base::hasPrefix(url, "http://") || base::hasPrefix(url, "https://");
}

// Relative paths are taken from dir, those with a leading slash are used as they stand. An empty
// error means the file was found or the URL was skipped.
base::Error verify_path(const std::string& dir, const std::string& url) {
  if (isSkipURL(url)) return {};
  std::string path = url;
  if (!base::hasPrefix(path, "/")) path = base::filepath::join(dir, path);
  auto st = base::stat(path);
  if (!st.ok()) return st.error();
  return {};
}

base::Error verify_doc(const std::string& dir, const present::Doc& doc) {
  // Only a section's own elements: images of subsections are not looked at.
  for (const present::Section& section : doc.Sections) {
    for (const present::Element& e : section.Elem) {
      const auto* image = std::get_if<present::Image>(&e);
      // An Error converts to true when it holds one. The cause from stat is replaced by a message
      // naming the image as the document wrote it, and the first missing image ends the check.
      if (image && verify_path(dir, image->URL)) return base::Error("! .image " + image->URL + " not exist");
    }
  }
  return {};
}

base::Error VerifyDoc(const std::string& path) {
  auto doc = parse(path, 0);
  if (!doc.ok()) return doc.error();
  // Image paths are relative to the document's own directory.
  return verify_doc(base::filepath::dir(path), *doc);
}

}  // namespace presenthtml
