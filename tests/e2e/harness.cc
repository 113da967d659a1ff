// SPDX-License-Identifier: MIT
// Starting the program under test with prepared streams, reading them, and
// waiting for its end within a time limit.

#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace linkpeel::e2e {
namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The two sides of one prepared stream: the descriptor the child receives
// (none: the child's descriptor is closed) and the one the test reads (none:
// nothing to read), or, for a file, the file it reads back at the end.
struct StreamEnds {
  Fd child;
  Fd reader;
  Fd file;
};

std::string errnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

std::string nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The emulator to run the binary under, with its path found through PATH
// when it names no folder; empty when the binary runs directly.
const std::string& emulatorPath() {
  static const std::string path = [] {
    std::string name = nonEmptyVariable("LINKPEEL_E2E_EMULATOR");
    if (name.empty() || name.find('/') != std::string::npos) return name;
    std::string dirs = nonEmptyVariable("PATH");
    for (size_t from = 0; from <= dirs.size();) {
      size_t to = std::min(dirs.find(':', from), dirs.size());
      std::string dir = dirs.substr(from, to - from);
      std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      from = to + 1;
    }
    return name;  // the start then fails and says which name it tried
  }();
  return path;
}

// Every descriptor made here is close-on-exec, so the child holds only the
// copies it gets as 1 and 2; that matters for the broken-pipe cases and for
// seeing end of file.
std::optional<std::string> prepare(Stream kind, StreamEnds& ends) {
  switch (kind) {
    case Stream::kPipe:
    case Stream::kBrokenPipe:
    case Stream::kSmallNonBlocking: {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0) return errnoText("pipe2");
      ends.reader.reset(fds[0]);
      ends.child.reset(fds[1]);
      if (kind == Stream::kBrokenPipe) ends.reader.reset();
      if (kind == Stream::kSmallNonBlocking) {
        if (fcntl(fds[1], F_SETPIPE_SZ, 4096) < 0)
          return errnoText("F_SETPIPE_SZ");
        int flags = fcntl(fds[1], F_GETFL);
        if (flags < 0 || fcntl(fds[1], F_SETFL, flags | O_NONBLOCK) != 0) {
          return errnoText("F_SETFL O_NONBLOCK");
        }
      }
      return std::nullopt;
    }
    case Stream::kTerminal:
    case Stream::kHungUpTerminal: {
      int master = -1;
      int slave = -1;
      if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return errnoText("openpty");
      }
      ends.reader.reset(master);
      ends.child.reset(slave);
      if (fcntl(master, F_SETFD, FD_CLOEXEC) != 0 ||
          fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
        return errnoText("FD_CLOEXEC");
      }
      // Without output processing a line feed stays one byte instead of
      // becoming CR LF, so the master shows exactly what the child wrote.
      termios mode{};
      if (tcgetattr(slave, &mode) != 0) return errnoText("tcgetattr");
      mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      if (tcsetattr(slave, TCSANOW, &mode) != 0) return errnoText("tcsetattr");
      // Closing the master hangs the terminal up, as when its window closes.
      if (kind == Stream::kHungUpTerminal) ends.reader.reset();
      return std::nullopt;
    }
    case Stream::kClosed:
      return std::nullopt;
    case Stream::kDevFull: {
      int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (fd < 0) return errnoText("open /dev/full");
      ends.child.reset(fd);
      return std::nullopt;
    }
    case Stream::kFile: {
      // Unnamed, so nothing is left behind.
      const char* dir = std::getenv("TMPDIR");
      int fd = open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC,
                    0600);
      if (fd < 0) return errnoText("open O_TMPFILE");
      ends.file.reset(fd);
      ends.child.reset(dup(fd));
      if (ends.child.get() < 0) return errnoText("dup");
      return std::nullopt;
    }
  }
  return "unknown stream kind";
}

// The whole of a file stream, from its start.
void readBack(const Fd& file, std::string& into) {
  if (file.get() < 0) return;
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = pread(file.get(), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    into.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

std::vector<char*> pointers(const std::vector<std::string>& words) {
  std::vector<char*> result;
  for (const auto& w : words) result.push_back(const_cast<char*>(w.c_str()));
  result.push_back(nullptr);
  return result;
}

// What is executed and with which words: the program itself, or the
// emulator given argv[0] and the program ahead of the other words.
struct Exec {
  std::string path;
  std::vector<std::string> words;
};

Exec execFor(const Launch& l) {
  const std::string& emulator = emulatorPath();
  if (emulator.empty()) return {l.program, l.argv};
  Exec e{emulator, {emulator}};
  if (!l.argv.empty()) e.words.insert(e.words.end(), {"-0", l.argv.front()});
  e.words.push_back(l.program);
  if (!l.argv.empty())
    e.words.insert(e.words.end(), l.argv.begin() + 1, l.argv.end());
  return e;
}

// The child's side of a fork: its streams (standard input in, else
// /dev/null; a negative out or err is closed), the signal state and limits
// of the launch, then the program. Never returns.
[[noreturn]] void execForked(const Launch& l, const Exec& exec, int in, int out,
                             int err, char* const* args, char* const* envp) {
  setpgid(0, 0);
  if (in < 0) in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0) _exit(126);
  if (out < 0) {
    close(1);
  } else if (dup2(out, 1) < 0) {
    _exit(126);
  }
  if (err < 0) {
    close(2);
  } else if (dup2(err, 2) < 0) {
    _exit(126);
  }
  signal(SIGPIPE, l.sigpipe == Sigpipe::kIgnored ? SIG_IGN : SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  if (l.fileSizeLimit) {
    const rlimit limit{*l.fileSizeLimit, *l.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (l.addressSpaceLimit) {
    const rlimit limit{*l.addressSpaceLimit, *l.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
  }
  sigset_t mask;
  sigemptyset(&mask);
  if (l.sigpipe == Sigpipe::kBlocked) sigaddset(&mask, SIGPIPE);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  execve(exec.path.c_str(), args, envp);
  _exit(127);
}

// The same with posix_spawn: the streams as file actions, SIGPIPE reset to
// its default (and blocked for kBlocked), a process group of its own.
pid_t spawn(const Launch& l, const Exec& exec, int in, int out, int err,
            char* const* args, char* const* envp, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in < 0) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  }
  if (out < 0) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  }
  if (err < 0) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, err, 2);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t mask;
  sigemptyset(&mask);
  if (l.sigpipe == Sigpipe::kBlocked) sigaddset(&mask, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF |
                                      POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, exec.path.c_str(), &actions, &attr, args, envp);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = "posix_spawn " + exec.path + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// Starts the child (standard input in, else /dev/null) in a process group of
// its own, so that at the time limit whatever it started goes with it.
// posix_spawn serves every case but an ignored SIGPIPE and a limit: it can
// reset a signal to its default and set the mask, but to start with a
// signal ignored, or with a limit of its own, the child has to set it itself
// before exec.
pid_t start(const Launch& l, int in, int out, int err, std::string& error) {
  const Exec exec = execFor(l);
  std::vector<char*> args = pointers(exec.words);
  std::vector<char*> envp = pointers(l.env);
  if (l.sigpipe != Sigpipe::kIgnored && !l.fileSizeLimit &&
      !l.addressSpaceLimit) {
    return spawn(l, exec, in, out, err, args.data(), envp.data(), error);
  }
  const pid_t pid = fork();
  if (pid < 0) error = errnoText("fork");
  if (pid == 0) execForked(l, exec, in, out, err, args.data(), envp.data());
  return pid;
}

struct Reader {
  Fd* fd;
  std::string* into;
  size_t closeAfter;
};

void pause(long microseconds) {
  timespec t{0, microseconds * 1000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

int millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

// A writing end that the test holds as well as the child, and where the
// flags it finds on it once the child ended go.
struct Kept {
  Fd* fd;
  std::optional<int>* flags;
};

bool hasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info,
                WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Reads the flags of each kept end and closes it, so that its reader can
// see end of file.
void release(std::vector<Kept>& kept) {
  for (Kept& k : kept) {
    const int flags = fcntl(k.fd->get(), F_GETFL);
    if (flags >= 0) *k.flags = flags;
    k.fd->reset();
  }
  kept.clear();
}

// Reads every reader until end of file (a pipe) or EIO (a pseudo-terminal
// master whose slave side was closed by the exiting child), or until it has
// read closeAfter bytes, when its descriptor is closed. The kept ends are
// released once the child has ended, which is looked at every few
// milliseconds while there are any. False when the deadline came first.
bool drain(std::vector<Reader> readers, std::vector<Kept>& kept, pid_t pid,
           bool slow, Clock::time_point deadline, std::string& error) {
  // Gives the child time to fill the pipe before the first read.
  if (slow) pause(20 * 1000);
  while (!readers.empty()) {
    if (!kept.empty() && hasEnded(pid)) release(kept);
    std::vector<pollfd> polls;
    for (const auto& r : readers) polls.push_back({r.fd->get(), POLLIN, 0});
    const int wait = millisecondsUntil(deadline);
    int ready = poll(polls.data(), polls.size(),
                     kept.empty() ? wait : std::min(wait, 5));
    if (ready == 0 && !kept.empty() && wait > 0) continue;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) {
      error = errnoText("poll");
      return false;
    }
    std::vector<Reader> open;
    for (size_t i = 0; i < polls.size(); ++i) {
      Reader& r = readers[i];
      bool keep = true;
      if (polls[i].revents != 0) {
        char buffer[65536];
        size_t want = std::min(sizeof buffer, r.closeAfter - r.into->size());
        if (slow) want = std::min<size_t>(want, 1024);
        ssize_t n = read(r.fd->get(), buffer, want);
        if (n > 0) {
          r.into->append(buffer, static_cast<size_t>(n));
          if (r.into->size() >= r.closeAfter) {
            r.fd->reset();
            keep = false;
          }
          if (slow) pause(200);
        } else if (n == 0 || errno != EINTR) {
          keep = false;
        }
      }
      if (keep) open.push_back(r);
    }
    readers = std::move(open);
  }
  return true;
}

// Waits until the child can be reaped or the deadline passes, on a pidfd
// where the kernel has them, else by polling waitpid. False at the deadline.
bool endsInTime(pid_t pid, Clock::time_point deadline) {
  if (Fd handle(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
      handle.get() >= 0) {
    pollfd entry{handle.get(), POLLIN, 0};
    for (;;) {
      int ready = poll(&entry, 1, millisecondsUntil(deadline));
      if (ready > 0) return true;
      if (ready == 0) return false;
      if (errno != EINTR) break;  // then poll waitpid instead
    }
  }
  for (long wait = 50;; wait = std::min(wait * 2, 5000L)) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info,
               WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    pause(wait);
  }
}

// Reaps the child; at the deadline (or at once, when told the child is late
// already) its process group is killed first. False when it had to be.
bool reap(pid_t pid, Clock::time_point deadline, bool late, int& wstatus,
          std::string& error) {
  const bool inTime = !late && endsInTime(pid, deadline);
  if (!inTime) kill(-pid, SIGKILL);
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) {
      error = errnoText("waitpid");
      break;
    }
  }
  return inTime;
}

}  // namespace

const char* sigpipeName(Sigpipe s) {
  switch (s) {
    case Sigpipe::kDefault:
      return "SIGPIPE default";
    case Sigpipe::kIgnored:
      return "SIGPIPE ignored";
    case Sigpipe::kBlocked:
      return "SIGPIPE blocked";
  }
  return "?";
}

const std::string& binaryPath() {
  static const std::string path = [] {
    std::string chosen = nonEmptyVariable("LINKPEEL_E2E_BINARY");
    return chosen.empty() ? std::string(LINKPEEL_BINARY) : chosen;
  }();
  return path;
}

Outcome run(const Launch& l) {
  Outcome o;
  // A silent pipe's writing end stays open here, unwritten, until the end.
  StreamEnds inEnds, outEnds, errEnds;
  if (l.in == Input::kSilentPipe) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      o.setupError = errnoText("pipe2");
      return o;
    }
    inEnds.child.reset(fds[0]);
    inEnds.reader.reset(fds[1]);
  }
  if (auto e = prepare(l.out, outEnds)) {
    o.setupError = *e;
    return o;
  }
  if (!l.errToOut) {
    if (auto e = prepare(l.err, errEnds)) {
      o.setupError = *e;
      return o;
    }
  }
  const Clock::time_point deadline = Clock::now() + l.timeLimit;
  int childErr = l.errToOut ? outEnds.child.get() : errEnds.child.get();
  pid_t pid =
      start(l, inEnds.child.get(), outEnds.child.get(), childErr, o.setupError);
  if (pid < 0) return o;
  inEnds.child.reset();
  std::vector<Kept> kept;
  if (l.out == Stream::kSmallNonBlocking) {
    kept.push_back({&outEnds.child, &o.outFlags});
  } else {
    outEnds.child.reset();
  }
  if (!l.errToOut && l.err == Stream::kSmallNonBlocking) {
    kept.push_back({&errEnds.child, &o.errFlags});
  } else {
    errEnds.child.reset();
  }

  std::vector<Reader> readers;
  if (outEnds.reader.get() >= 0)
    readers.push_back({&outEnds.reader, &o.out, l.closeOutAfter});
  if (errEnds.reader.get() >= 0)
    readers.push_back({&errEnds.reader, &o.err, l.closeErrAfter});
  bool drained = drain(std::move(readers), kept, pid, l.slowReader, deadline,
                       o.setupError);

  int wstatus = 0;
  const bool inTime = reap(pid, deadline, !drained, wstatus, o.setupError);
  release(kept);  // when every reader was closed before the child ended
  if (!inTime) {
    o.timedOut = true;
    if (!o.setupError.empty()) o.setupError += "; ";
    o.setupError += "the program had not ended after " +
                    std::to_string(l.timeLimit.count()) + " ms and was killed";
  }
  readBack(outEnds.file, o.out);
  readBack(errEnds.file, o.err);
  o.exited = WIFEXITED(wstatus);
  if (o.exited) {
    o.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    o.signal = WTERMSIG(wstatus);
  }
  return o;
}

Outcome runBinary(const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, Stream out, Stream err,
                  Sigpipe sigpipe) {
  return run(
      {.argv = argv, .env = env, .out = out, .err = err, .sigpipe = sigpipe});
}

std::string exitStatus(int status) {
  return "exit status " + std::to_string(status);
}

std::string killedBy(int signal) {
  return "killed by signal " + std::to_string(signal) + " (" +
         strsignal(signal) + ")";
}

std::string ending(const Outcome& o) {
  return o.exited ? exitStatus(o.status) : killedBy(o.signal);
}

}  // namespace linkpeel::e2e
