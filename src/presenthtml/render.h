// Slide decks and articles as HTML pages: the input kinds, the check of
// the images a document shows, and the rendering through the page templates.
#pragma once

#include <map>
#include <string>

#include "base/error.h"
#include "present/doc.h"

namespace presenthtml {

// The input kinds by extension; only the keys are consulted.
extern const std::map<std::string, std::string> extensions;
// The page template of each input kind.
extern const std::map<std::string, const char*> extensions_tmpl;
// How each kind of element renders.
extern const char* const action_tmpl;

bool isDoc(const std::string& path);

// Checks that the images the document shows exist.
base::Error VerifyDoc(const std::string& path);
base::Error verify_doc(const std::string& dir, const present::Doc& doc);
base::Error verify_path(const std::string& dir, const std::string& url);
bool isSkipURL(const std::string& url);

// Renders the document to HTML, appending to out; what was rendered before
// an error stays in out.
base::Error RenderDoc(std::string& out, const std::string& path);

// Reads and parses a document; mode is unused (no parse options here).
base::Result<present::Doc> parse(const std::string& path, int mode);

// Playground support is off, so no code block is runnable.
bool playable(const present::Code& code);

}  // namespace presenthtml
