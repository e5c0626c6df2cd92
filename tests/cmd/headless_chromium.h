// Headless Chromium for page tests: loads a page, dumps its DOM after the
// scripts ran, or takes a screenshot. Tests skip where it is not installed.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "base/process.h"

namespace cmdtest {

// The path of chromium on PATH, or "".
inline std::string findChromium() {
  base::Result<std::string> path = base::lookPath("chromium");
  return path.ok() ? *path : "";
}

// Runs chromium on url with extra arguments (--dump-dom, --screenshot=...),
// with a fresh profile under profileDir, for at most a minute.
inline base::ProcessResult browse(const std::string& chromium, const std::string& profileDir,
                                  const std::vector<std::string>& what, const std::string& url) {
  base::ProcessSpec spec;
  spec.path = "/usr/bin/timeout";
  spec.args = {"60",
               chromium,
               "--headless",
               "--disable-gpu",
               "--disable-quic",
               "--no-first-run",
               "--disable-background-networking",
               "--disable-component-update",
               "--disable-sync",
               "--hide-scrollbars",
               "--window-size=1280,800",
               "--user-data-dir=" + profileDir};
  // Chromium refuses to start as root with its sandbox on.
  if (::geteuid() == 0) spec.args.push_back("--no-sandbox");
  spec.args.insert(spec.args.end(), what.begin(), what.end());
  spec.args.push_back(url);
  spec.captureStdout = true;
  spec.captureStderr = true;
  return base::runProcess(spec);
}

}  // namespace cmdtest
