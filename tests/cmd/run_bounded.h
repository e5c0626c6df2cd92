// Runs the built korvana_stub like runTool, but kills it (its whole process
// group) once a time bound has passed, so a hang is a reported failure
// rather than a stuck test.  It can also run the tool as another user, which
// lets a suite started as root see permission errors.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run_tool.h"

namespace cmdtest {

struct BoundedOptions {
  std::string stdinText;         // fed to standard input (closed after)
  std::string dir;               // working directory
  std::vector<std::string> env;  // "NAME=value" over the test's environment
  int seconds = 30;              // time bound
  int uid = -1;                  // run as this user (and its group) when >= 0
  int gid = -1;
  std::string program;           // defaults to the built korvana_stub
};

struct BoundedRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status when it exited
  int signal = 0;   // the signal that ended it, when one did
  bool timedOut = false;
  std::string startError;  // set when the child could not be started
  double seconds = 0;
};

namespace detail {

inline void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Only async-signal-safe calls between fork and exec; a failure is written to
// the error pipe and ends the child with 127.
[[noreturn]] inline void childFail(int fd, const char* what) {
  const char* why = strerror(errno);
  (void)!write(fd, what, strlen(what));
  (void)!write(fd, ": ", 2);
  (void)!write(fd, why, strlen(why));
  _exit(127);
}

}  // namespace detail

inline BoundedRun runBounded(const std::vector<std::string>& args, const BoundedOptions& opt = {}) {
  BoundedRun run;
  const std::string program = opt.program.empty() ? std::string(KORVANA_BIN) : opt.program;
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The environment is built before fork: the child must not allocate.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& o : opt.env)
      if (o.substr(0, o.find('=')) == name) replaced = true;
    if (!replaced) envText.push_back(entry);
  }
  envText.insert(envText.end(), opt.env.begin(), opt.env.end());
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) {
    run.startError = std::string("pipe: ") + strerror(errno);
    return run;
  }
  signal(SIGPIPE, SIG_IGN);  // a child that never reads its input must not kill us
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    run.startError = std::string("fork: ") + strerror(errno);
    return run;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (opt.gid >= 0) {
      if (setgroups(0, nullptr) != 0) detail::childFail(2, "setgroups");
      if (setgid(opt.gid) != 0) detail::childFail(2, "setgid");
    }
    if (opt.uid >= 0 && setuid(opt.uid) != 0) detail::childFail(2, "setuid");
    if (!opt.dir.empty() && chdir(opt.dir.c_str()) != 0) detail::childFail(2, "chdir");
    execve(program.c_str(), argv.data(), envp.data());
    detail::childFail(2, "execve");
  }
  setpgid(pid, pid);  // also here, so the kill below cannot miss the group
  close(in[0]);
  close(out[1]);
  close(err[1]);
  for (int fd : {in[1], out[0], err[0]}) detail::setNonBlocking(fd);

  size_t written = 0;
  int inFd = in[1];
  if (opt.stdinText.empty()) {
    close(inFd);
    inFd = -1;
  }
  int outFd = out[0], errFd = err[0];
  const auto deadline = start + std::chrono::seconds(opt.seconds);
  char buf[1 << 16];
  while (outFd >= 0 || errFd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    int ready = poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < n && ready > 0; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, opt.stdinText.data() + written, opt.stdinText.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 && errno != EAGAIN) written = opt.stdinText.size();  // the child closed it
        if (written == opt.stdinText.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0) {
        (fds[i].fd == outFd ? run.out : run.err).append(buf, static_cast<size_t>(r));
      } else if (r == 0 || errno != EAGAIN) {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  for (int fd : {inFd, outFd, errFd})
    if (fd >= 0) close(fd);
  // Streams closed does not mean the process ended; wait within the bound.
  int wstatus = 0;
  for (;;) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (!run.timedOut && std::chrono::steady_clock::now() > deadline) {
      run.timedOut = true;
      kill(-pid, SIGKILL);
    }
    usleep(2000);
  }
  if (run.timedOut) kill(-pid, SIGKILL);  // children it left behind
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) {
    run.signal = WTERMSIG(wstatus);
    run.status = 128 + run.signal;
  }
  return run;
}

}  // namespace cmdtest
