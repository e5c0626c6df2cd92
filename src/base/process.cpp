/*
 * Finds programs and runs them to completion through fork and execve. runProcess prepares
 * everything that needs memory before the fork, lets the child wire up its descriptors, and learns
 * through an extra pipe whether execve worked. It then exchanges data with the child until the
 * pipes close, and only afterwards collects the exit status.
 */
#include "base/process.h"

#include "base/fs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace base {

std::string signalName(int sig) {
  static const char* const names[] = {
      "",
      "hangup",
      "interrupt",
      "quit",
      "illegal instruction",
      "trace/breakpoint trap",
      "aborted",
      "bus error",
      "floating point exception",
      "killed",
      "user defined signal 1",
      "segmentation fault",
      "user defined signal 2",
      "broken pipe",
      "alarm clock",
      "terminated",
      "stack fault",
      "child exited",
      "continued",
      "stopped (signal)",
      "stopped",
      "stopped (tty input)",
      "stopped (tty output)",
      "urgent I/O condition",
      "CPU time limit exceeded",
      "file size limit exceeded",
      "virtual timer expired",
      "profiling timer expired",
      "window changed",
      "I/O possible",
      "power failure",
      "bad system call",
  };
  // Index 0 is a placeholder, so the table answers for 1 to 31; 34 becomes "signal 34".
  if (sig > 0 && sig < static_cast<int>(sizeof names / sizeof names[0])) return names[sig];
  return "signal " + std::to_string(sig);
}

namespace {

// Follows symbolic links and accepts a non-directory with any execute bit set. err is written only
// on failure.
bool isExecutableFile(const std::string& path, int* err) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *err = errno;
    return false;
  }
  if (S_ISDIR(st.st_mode) || (st.st_mode & 0111) == 0) {
    *err = EACCES;
    return false;
  }
  return true;
}

}  // namespace

Result<std::string> lookPath(const std::string& name) {
  int err = 0;
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name, &err)) return name;
    return Error("exec: \"" + name + "\": " + errnoText(err));
  }
  const char* pathEnv = std::getenv("PATH");
  std::string path = pathEnv ? pathEnv : "";
  size_t start = 0;
  // An entry runs up to the next colon or the end, so "/bin::/usr/bin" searches "/bin", "." and
  // "/usr/bin" in that order, and the first hit wins.
  while (true) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (isExecutableFile(candidate, &err)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return Error("exec: \"" + name + "\": executable file not found in $PATH");
}

namespace {

void setCloexec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

std::vector<std::string> mergedEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; e++) env.emplace_back(*e);
  for (const std::string& kv : extra) {
    // The key keeps its '=', so "PATH=" does not match an entry such as "PATHEXT=x".
    std::string key = kv.substr(0, kv.find('=') + 1);
    bool replaced = false;
    for (std::string& cur : env) {
      // The loop runs on after a hit, so duplicates of the name in our environment are all
      // replaced.
      if (cur.compare(0, key.size(), key) == 0) {
        cur = kv;
        replaced = true;
      }
    }
    if (!replaced) env.push_back(kv);
  }
  return env;
}

}  // namespace

ProcessResult runProcess(const ProcessSpec& spec) {
  ProcessResult result;
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1}, failPipe[2] = {-1, -1};
  if ((spec.captureStdout && ::pipe(outPipe) != 0) || (spec.captureStderr && ::pipe(errPipe) != 0) ||
      (spec.stdinText && ::pipe(inPipe) != 0) || ::pipe(failPipe) != 0) {
    result.failure = "pipe: " + errnoText(errno);
    return result;
  }
  // A successful execve closes this end, and the parent then reads end of file. A failed one
  // leaves it open for the child to report through.
  setCloexec(failPipe[1]);

  // These vectors are built before the fork because allocating memory in the child is not
  // async-signal-safe.
  std::vector<std::string> env = mergedEnv(spec.env);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore;
  argStore.push_back(spec.path);
  for (const std::string& a : spec.args) argStore.push_back(a);
  std::vector<char*> argv;
  // Pointers are taken only once argStore is complete, since growing it could move the strings
  // they point into.
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) {
    result.failure = "fork/exec " + spec.path + ": " + errnoText(errno);
    return result;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls from here on.
    ::close(failPipe[0]);
    int stage = 0;
    if (spec.captureStdout) ::dup2(outPipe[1], 1);
    if (spec.captureStderr) ::dup2(errPipe[1], 2);
    if (spec.stdinText) ::dup2(inPipe[0], 0);
    // The child must drop its copy of the stdin write end, or it would never see its own input
    // end. The test skips the -1 of unused pipes and the standard descriptors just set.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]})
      if (fd > 2) ::close(fd);
    // Changing directory in the child leaves ours alone. A relative spec.path is then resolved
    // against spec.dir.
    if (!spec.dir.empty() && ::chdir(spec.dir.c_str()) != 0) {
      stage = 1;
    } else {
      ::execve(spec.path.c_str(), argv.data(), envp.data());
      // Reached only when execve fails, as it does not return on success.
      stage = 2;
    }
    // Sends the failed stage and its errno to the parent. _exit then ends the child without
    // running exit handlers inherited from the parent.
    int code[2] = {stage, errno};
    ssize_t ignored = ::write(failPipe[1], code, sizeof code);
    (void)ignored;
    ::_exit(127);
  }

  ::close(failPipe[1]);
  // While the parent held a write end of an output pipe, reading that pipe would never reach end
  // of file.
  for (int fd : {outPipe[1], errPipe[1], inPipe[0]})
    if (fd >= 0) ::close(fd);

  int code[2] = {0, 0};
  ssize_t got;
  // Blocks until the child has either entered the program (0 bytes) or reported a failure (the
  // whole record).
  do got = ::read(failPipe[0], code, sizeof code);
  while (got < 0 && errno == EINTR);
  ::close(failPipe[0]);

  // Feed standard input and drain captured output together so neither side blocks.
  size_t inOff = 0;
  const std::string* inText = spec.stdinText ? &*spec.stdinText : nullptr;
  // With SIGPIPE ignored, writing to a child that has closed its input returns an error instead of
  // killing this process. The setting stays in force after the call.
  if (inPipe[1] >= 0) {
    ::signal(SIGPIPE, SIG_IGN);
    // Closing right away gives the child an immediate end of input.
    if (!inText || inText->empty()) {
      ::close(inPipe[1]);
      inPipe[1] = -1;
    }
  }
  // A descriptor becomes -1 once finished, and the loop ends when none is left. Output ends only
  // when every process holding the write end has closed it.
  while (outPipe[0] >= 0 || errPipe[0] >= 0 || inPipe[1] >= 0) {
    struct pollfd fds[3];
    int n = 0;
    if (outPipe[0] >= 0) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errPipe[0] >= 0) fds[n++] = {errPipe[0], POLLIN, 0};
    if (inPipe[1] >= 0) fds[n++] = {inPipe[1], POLLOUT, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < n; k++) {
      // Hang-ups and errors also set revents, so a closed pipe still reaches the read or write
      // that retires it.
      if (!fds[k].revents) continue;
      int fd = fds[k].fd;
      if (fd == inPipe[1]) {
        ssize_t w = ::write(fd, inText->data() + inOff, inText->size() - inOff);
        if (w > 0) inOff += static_cast<size_t>(w);
        // Closing after the last byte signals end of input. A write error merely stops the
        // feeding; the result still comes from the child's status.
        if (w < 0 || inOff == inText->size()) {
          ::close(fd);
          inPipe[1] = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r > 0) {
        (fd == outPipe[0] ? result.stdoutText : result.stderrText).append(buf, static_cast<size_t>(r));
      } else if (r == 0 || errno != EINTR) {
        ::close(fd);
        (fd == outPipe[0] ? outPipe[0] : errPipe[0]) = -1;
      }
    }
  }

  int status = 0;
  // Waiting comes after draining, because a child blocked on a full pipe would never exit.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The child was reaped above even though the program never ran; started stays false.
  if (got == static_cast<ssize_t>(sizeof code)) {
    result.failure = code[0] == 1 ? "chdir " + spec.dir + ": " + errnoText(code[1])
                                  : "fork/exec " + spec.path + ": " + errnoText(code[1]);
    return result;
  }
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    result.success = result.exitCode == 0;
    if (!result.success) result.failure = "exit status " + std::to_string(result.exitCode);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.failure = "signal: " + signalName(result.signal);
  }
  return result;
}

}  // namespace base
