// SPDX-License-Identifier: MIT
// End-to-end tests of the linkpeel binary. Each case starts the built program
// with an exact argument vector (argv[0] included) and a complete environment
// (nothing inherited), captures standard output and standard error separately,
// and compares them byte for byte together with the way the process ended.
// Only a well-formed timestamp in time="..." on standard error is replaced by
// {TIME} before comparing; the terminal layout is compared unchanged. The help
// screens are read from the files in golden/ at run time.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace {

// LINKPEEL_BINARY and LINKPEEL_GOLDEN_DIR have to be defined by the build as string literals, or
// the file does not compile. kBinary is the default of Launch::program and is only the path handed
// to the kernel. What the child sees as argv[0] comes from the test's own vector, so the two can
// differ freely.
constexpr const char* kBinary = LINKPEEL_BINARY;
// Read by golden() while the constants further down are initialised, that is before main. Being
// constexpr, it already has its value at that point.
constexpr const char* kGoldenDir = LINKPEEL_GOLDEN_DIR;

// How one standard stream of the child is set up before it starts.
enum class Stream {
  kPipe,        // a pipe that the test reads
  kTerminal,    // slave side of a pseudo-terminal; the test reads the master
  kClosed,      // the descriptor is not open
  kDevFull,     // /dev/full: every write fails with ENOSPC
  kBrokenPipe,  // a pipe whose reading end is closed before the start
  kSmallNonBlocking,  // a 4096-byte pipe whose writing end is O_NONBLOCK
};

// The state of SIGPIPE that the child starts with.
enum class Sigpipe { kDefault, kIgnored, kBlocked };

// The tests that claim a result independent of the inherited SIGPIPE state loop over this list, so
// one row of such a table means three runs of the program. A state added here is picked up by all
// of those loops, but start() and sigpipeName() have to learn it too.
const Sigpipe kSigpipeStates[] = {Sigpipe::kDefault, Sigpipe::kIgnored,
                                  Sigpipe::kBlocked};

const char* sigpipeName(Sigpipe s) {
  switch (s) {
    case Sigpipe::kDefault:
      return "SIGPIPE default";
    case Sigpipe::kIgnored:
      return "SIGPIPE ignored";
    case Sigpipe::kBlocked:
      return "SIGPIPE blocked";
  }
  // Reached only for a value that is none of the enumerators, since each case above returns. The
  // text goes into SCOPED_TRACE and is never compared.
  return "?";
}

// The result of one run(). Unless setupError is empty the other fields may be incomplete or still
// at their defaults, so the tests assert on it first. With exited true, status counts and signal
// stays 0; with exited false, signal counts and status stays -1.
struct Outcome {
  std::string out, err;
  bool exited = false;
  int status = -1;         // exit status, when exited
  int signal = 0;          // terminating signal, when not exited
  std::string setupError;  // set when the test could not run the child
};

// The way a process ended is compared as text and not as a number. A child that crashed where
// status 1 was expected then fails with both descriptions in the message, and a signal number can
// never be mistaken for an exit status of the same value.
std::string exitStatus(int status) {
  return "exit status " + std::to_string(status);
}

std::string killedBy(int signal) {
  return "killed by signal " + std::to_string(signal) + " (" +
         strsignal(signal) + ")";
}

// Meaningful only for a run whose setupError is empty. An Outcome that never got a child has
// exited false and signal 0, which would read here as a death by signal 0.
std::string ending(const Outcome& o) {
  return o.exited ? exitStatus(o.status) : killedBy(o.signal);
}

// Sole owner of one file descriptor, with -1 for none. Ownership matters beyond tidiness here: a
// forgotten writing end in the test process would keep a pipe from ever reaching end of file, and
// a forgotten reading end would keep the child from getting SIGPIPE.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  // The source is left at -1, so its destructor closes nothing and the descriptor is closed once,
  // by the new owner.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // The exchange empties other before reset() closes what this object held. When both are the
    // same object, fd_ is already -1 by then, so nothing is closed and the descriptor is simply
    // put back.
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  // Closes the descriptor held so far, if there is one, and takes over the new one; without an
  // argument it only closes. The argument must not be the descriptor already held, because that
  // one is closed before it is stored again.
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The two sides of one prepared stream: the descriptor the child receives
// (none: the child's descriptor is closed) and the one the test reads (none:
// nothing to read).
struct StreamEnds {
  // Both members close themselves, so prepare() can return in the middle and run() can leave early
  // without a cleanup path. A get() of -1 is also the signal to others: start() closes the child's
  // descriptor for it, and run() adds no reader for it.
  Fd child;
  Fd reader;
};

// Has to be called straight after the failing call, before anything else can change errno. It does
// not suit posix_spawn, which returns its error number; start() formats that one itself.
std::string errnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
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
      // Both ends are handed to their owners before anything else can fail, so the early returns
      // below close them.
      ends.reader.reset(fds[0]);
      ends.child.reset(fds[1]);
      // The only reading end is gone before the child exists, so the child's very first write
      // finds no reader. There is no race with a reader that closes a little later, and with
      // reader at -1 run() has nothing to read for this stream.
      if (kind == Stream::kBrokenPipe) ends.reader.reset();
      if (kind == Stream::kSmallNonBlocking) {
        // On success this call returns the capacity that was set, a positive number, hence the
        // test for a negative result and not for non-zero as with F_SETFL below. The kernel rounds
        // the size up to whole pages, so 4096 gives 4096 where pages have that size.
        if (fcntl(fds[1], F_SETPIPE_SZ, 4096) < 0)
          return errnoText("F_SETPIPE_SZ");
        int flags = fcntl(fds[1], F_GETFL);
        // O_NONBLOCK belongs to the open file description, which dup2 shares, so setting it here
        // also makes the child's copy non-blocking. The two ends of a pipe have separate
        // descriptions, so the test's own reads are not affected. The flags are read first so that
        // the others keep their values.
        if (flags < 0 || fcntl(fds[1], F_SETFL, flags | O_NONBLOCK) != 0) {
          return errnoText("F_SETFL O_NONBLOCK");
        }
      }
      return std::nullopt;
    }
    case Stream::kTerminal: {
      int master = -1;
      int slave = -1;
      if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return errnoText("openpty");
      }
      ends.reader.reset(master);
      ends.child.reset(slave);
      // openpty has no flag for close-on-exec, so it is set afterwards on both sides. If the child
      // inherited an extra slave, that would do no harm once it exits, but an inherited master
      // would keep the terminal's reading side open inside the child itself.
      if (fcntl(master, F_SETFD, FD_CLOEXEC) != 0 ||
          fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
        return errnoText("FD_CLOEXEC");
      }
      // Without output processing a line feed stays one byte instead of
      // becoming CR LF, so the master shows exactly what the child wrote.
      termios mode{};
      if (tcgetattr(slave, &mode) != 0) return errnoText("tcgetattr");
      // Only this one bit is cleared; the other output flags and all input, control and local
      // modes stay as openpty set them. The mode is a property of the terminal, so it still holds
      // when the child writes through its own copy of the slave.
      mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      if (tcsetattr(slave, TCSANOW, &mode) != 0) return errnoText("tcsetattr");
      return std::nullopt;
    }
    case Stream::kClosed:
      // Both ends stay at -1, which start() turns into a close of descriptor 1 or 2 in the child.
      return std::nullopt;
    case Stream::kDevFull: {
      int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (fd < 0) return errnoText("open /dev/full");
      // Only the child's end is set. Nothing can be read back from /dev/full, so reader stays at
      // -1 and the captured text of this stream stays empty.
      ends.child.reset(fd);
      return std::nullopt;
    }
  }
  // Reached only when kind is none of the enumerators, since each case above returns. The text
  // ends up in Outcome::setupError and fails the test there.
  return "unknown stream kind";
}

// The result points into the strings of words and does not copy them, so words must stay alive and
// unchanged until the exec has happened. start() meets this by working on vectors inside the
// Launch that its caller holds.
std::vector<char*> pointers(const std::vector<std::string>& words) {
  std::vector<char*> result;
  for (const auto& w : words) result.push_back(const_cast<char*>(w.c_str()));
  // Both argv and envp must end in a null pointer. For an empty list this is the only element,
  // which as an environment means no variables at all and not an inherited set.
  result.push_back(nullptr);
  return result;
}

// One start of the program and how the test treats its streams.
struct Launch {
  // Tests fill this struct with designated initialisers, which must name the fields in the order
  // of their declaration. Moving a field therefore breaks the calls that name it together with its
  // neighbours, while a new field with a default does not.
  std::vector<std::string> argv = {};
  std::vector<std::string> env = {};
  Stream out = Stream::kPipe;
  Stream err = Stream::kPipe;
  // Standard error is a second descriptor of standard output's stream, as
  // after 2>&1; err is then not used.
  bool errToOut = false;
  Sigpipe sigpipe = Sigpipe::kDefault;
  // The file that is executed, apart from argv[0]. Only the symlink test sets it, to show that the
  // program name is taken from argv[0] and not from the file.
  std::string program = kBinary;
  // Reads at most 1024 bytes at a time with pauses, so that a pipe fills up
  // and its writer has to wait.
  bool slowReader = false;
  // The test closes its reading end once it has read this many bytes.
  size_t closeOutAfter = std::string::npos;
  // As closeOutAfter, for standard error. With npos the limit is never reached and the stream is
  // read to its end.
  size_t closeErrAfter = std::string::npos;
};

// Starts the child. posix_spawn serves every case but an ignored SIGPIPE:
// it can reset a signal to its default and set the mask, but to start with a
// signal ignored the child has to ignore it itself before exec.
pid_t start(const Launch& l, int out, int err, std::string& error) {
  // The pointer arrays are built before the fork, so that the child has only system calls to make
  // between fork and exec and allocates no memory there.
  std::vector<char*> args = pointers(l.argv);
  std::vector<char*> envp = pointers(l.env);
  pid_t pid = -1;
  if (l.sigpipe == Sigpipe::kIgnored) {
    pid = fork();
    if (pid < 0) {
      error = errnoText("fork");
      return -1;
    }
    if (pid == 0) {
      int in = open("/dev/null", O_RDONLY);
      // The child has no way to fill error, because it works on a copy of the parent's memory. It
      // reports a failed step by its exit status, which then shows up as an unexpected status in
      // the test: 126 for a failed redirection and 127 for a failed exec.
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
      // An ignored signal stays ignored across exec, unlike a handler, which exec resets. That is
      // what makes this the state the program starts with.
      signal(SIGPIPE, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      // The mask is inherited through fork and exec as well. Emptying it keeps a signal blocked in
      // the test runner from changing what this case tests: SIGPIPE ignored and not blocked.
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(l.program.c_str(), args.data(), envp.data());
      // Runs only when execve failed. _exit and not exit, so that the forked copy of the test
      // program does not flush buffered test output a second time or run its exit handlers.
      _exit(127);
    }
    return pid;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is always /dev/null, as in the fork branch above, so the program can neither
  // wait for a terminal nor consume the input of the test runner.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out < 0) {
    // The file actions run in the order in which they were added, in the child and before the
    // exec. A stream of kind kClosed gets here as -1.
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  }
  if (err < 0) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    // With Launch::errToOut this is the same descriptor as out, so 1 and 2 become two copies of
    // one open file description, just as a shell makes them for 2>&1.
    posix_spawn_file_actions_adddup2(&actions, err, 2);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // Resets SIGPIPE even when the test runner itself was started with it ignored; without this the
  // default cases would depend on how the tests were launched.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t mask;
  sigemptyset(&mask);
  // For the blocked state the signal keeps its default action and is only held back by the mask.
  // For kDefault the mask stays empty, so nothing blocked in the test process is inherited.
  if (l.sigpipe == Sigpipe::kBlocked) sigaddset(&mask, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &mask);
  // The set and the mask stored above take effect only through these flags. Without them
  // posix_spawn would ignore both, and the child would start with the signal state of the test
  // process.
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int rc = posix_spawn(&pid, l.program.c_str(), &actions, &attr, args.data(),
                       envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno, hence strerror(rc) and not
  // errnoText(). A program that is not there is reported here as a setup error, while in the fork
  // branch it shows as exit status 127.
  if (rc != 0) {
    error = "posix_spawn " + l.program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// One stream still being read. Both pointers are borrowed: the descriptor belongs to a StreamEnds
// and the string to the Outcome, both locals of run(), which outlive the call of drain(). Copying
// a Reader therefore copies neither the descriptor nor the text.
struct Reader {
  Fd* fd;
  std::string* into;
  size_t closeAfter;
};

// The whole time goes into tv_nsec, which has to stay below 1,000,000,000, so the argument must be
// less than one second. The longest wait used here is 20 * 1000 microseconds, that is 20,000,000
// ns.
void pause(long microseconds) {
  timespec t{0, microseconds * 1000};
  // When a signal interrupts the sleep, nanosleep stores the time left in its second argument.
  // That is t itself, so the next turn sleeps only for the rest.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Reads every reader until end of file (a pipe) or EIO (a pseudo-terminal
// master whose slave side was closed by the exiting child), or until it has
// read closeAfter bytes, when its descriptor is closed.
void drain(std::vector<Reader> readers, bool slow, pid_t pid,
           std::string& error) {
  // Gives the child time to fill the pipe before the first read.
  if (slow) pause(20 * 1000);
  // Both streams are polled together and not read one after the other. A child that fills the pipe
  // of one stream while the test waits for the end of the other would otherwise never get on. With
  // no reader at all, as when both streams are closed, the loop does not run and run() goes on to
  // wait for the child.
  while (!readers.empty()) {
    std::vector<pollfd> polls;
    // Entry i of polls belongs to readers[i]; the loop below relies on the two having the same
    // order and size.
    for (const auto& r : readers) polls.push_back({r.fd->get(), POLLIN, 0});
    // Only a guard against a hung child, which would otherwise stall the run.
    int ready = poll(polls.data(), polls.size(), 60 * 1000);
    // The polls are built anew on the next turn and the 60 seconds start again. The limit is on
    // the time without any activity, not on the length of the whole run.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      error = ready == 0 ? "no end of output after 60 s" : errnoText("poll");
      // The child is killed but not waited for here. run() goes on to waitpid after drain() in
      // this case too, so no zombie is left, and error keeps the run from being judged by its
      // outcome.
      kill(pid, SIGKILL);
      return;
    }
    std::vector<Reader> open;
    for (size_t i = 0; i < polls.size(); ++i) {
      Reader& r = readers[i];
      bool keep = true;
      // Tests for any event and not only for POLLIN. When the last writer has closed a pipe that
      // holds no more data, poll reports a hang-up without POLLIN, and the read that returns 0 is
      // what takes the reader off the list. Waiting for POLLIN alone would make the loop spin.
      if (polls[i].revents != 0) {
        char buffer[65536];
        // The subtraction cannot wrap, because a reader stays in the list only while its text is
        // shorter than closeAfter. With npos the buffer size wins, 65536 bytes. With a limit of
        // 1024, if a first read brings 300 bytes the next asks for at most 724, so the text never
        // grows past the limit.
        size_t want = std::min(sizeof buffer, r.closeAfter - r.into->size());
        if (slow) want = std::min<size_t>(want, 1024);
        ssize_t n = read(r.fd->get(), buffer, want);
        if (n > 0) {
          r.into->append(buffer, static_cast<size_t>(n));
          // Closing the only reading end is the event that these cases test: the child's next
          // write, or the one it is blocked in, finds no reader any more. The reader must leave
          // the list in the same step, since its descriptor is now -1.
          if (r.into->size() >= r.closeAfter) {
            r.fd->reset();
            keep = false;
          }
          // 200 microseconds after each piece of at most 1024 bytes keep the reader behind the
          // writer. A text of about 109,000 bytes takes at least 107 such reads, so a 4096-byte
          // pipe is full again and again during the run.
          if (slow) pause(200);
        } else if (n == 0 || errno != EINTR) {
          // End of file, or a read error other than an interruption, EIO from a terminal among
          // them. The descriptor is not closed here; it stays open until run() returns. An
          // interrupted read keeps the reader and is tried again after the next poll.
          keep = false;
        }
      }
      if (keep) open.push_back(r);
    }
    readers = std::move(open);
  }
}

// Prepares the streams, starts the child, reads its output to the end and only then waits for it.
// Waiting first could hang, because a child with more output than the pipe holds cannot exit
// before somebody reads. A failure in any step is left in setupError, and the descriptors are
// closed on each way out.
Outcome run(const Launch& l) {
  Outcome o;
  StreamEnds outEnds, errEnds;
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
  // -1 when standard error is to be closed, which start() understands. With errToOut nothing was
  // prepared for standard error, so errEnds stays empty, the captured err stays empty, and both
  // texts arrive in out.
  int childErr = l.errToOut ? outEnds.child.get() : errEnds.child.get();
  pid_t pid = start(l, outEnds.child.get(), childErr, o.setupError);
  if (pid < 0) return o;
  // Has to happen after the start and before drain(). As long as the test process holds a writing
  // end itself, the pipe never reports end of file, and a terminal master never gives EIO, so
  // drain() would run into its 60-second limit.
  outEnds.child.reset();
  errEnds.child.reset();

  std::vector<Reader> readers;
  // Closed streams, /dev/full and the broken pipe leave the reader at -1 and are skipped; their
  // captured text stays empty.
  if (outEnds.reader.get() >= 0)
    readers.push_back({&outEnds.reader, &o.out, l.closeOutAfter});
  if (errEnds.reader.get() >= 0)
    readers.push_back({&errEnds.reader, &o.err, l.closeErrAfter});
  drain(std::move(readers), l.slowReader, pid, o.setupError);

  int wstatus = 0;
  // Reached after a failed drain() as well, where the child may already have been killed. Only an
  // interruption is tried again; any other error leaves no status to judge.
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) {
      o.setupError = errnoText("waitpid");
      return o;
    }
  }
  o.exited = WIFEXITED(wstatus);
  if (o.exited) {
    o.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    o.signal = WTERMSIG(wstatus);
  }
  return o;
}

Outcome runBinary(const std::vector<std::string>& argv,
                  const std::vector<std::string>& env,
                  Stream out = Stream::kPipe, Stream err = Stream::kPipe,
                  Sigpipe sigpipe = Sigpipe::kDefault) {
  // Short form for the common case: the built program, full-speed reading and separate streams.
  // The environment is the complete one, so passing {} means that not even PATH or TZ is set.
  return run(
      {.argv = argv, .env = env, .out = out, .err = err, .sigpipe = sigpipe});
}

// Replaces each well-formed RFC 3339 timestamp at one-second resolution in
// time="..." by {TIME}; anything else is left for the comparison to catch.
std::string maskTimestamps(const std::string& err) {
  // Built once and kept, because the byte sweeps call this function for every URL. The ranges are
  // part of the test: month 13, hour 24 or a fraction of a second does not match, stays in the
  // text and makes the comparison fail. Second 60 is let through for a leap second, and the offset
  // is either Z or a sign with hh:mm.
  static const std::regex kStamp(
      R"re(time="\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])T)re"
      R"re((?:[01]\d|2[0-3]):[0-5]\d:(?:[0-5]\d|60))re"
      R"re((?:Z|[+-](?:[01]\d|2[0-3]):[0-5]\d)")re");
  // A text without a match comes back unchanged, so this can also be applied to output that should
  // hold no record, such as the line for a missing help topic.
  return std::regex_replace(err, kStamp, R"(time="{TIME}")");
}

// The plain fatal record, given the msg value as it stands after "msg=".
std::string record(std::string_view msg) {
  // The placeholder has to be the one that maskTimestamps() writes. msg brings its own quotes and
  // escapes, already in the form in which the program prints them; fatal() obtains that form
  // through literal().
  return "time=\"{TIME}\" level=fatal msg=" + std::string(msg) + "\n";
}

// The terminal line for a fatal record: the message as written and the number
// of spaces that fill it to 44 code points.
std::string terminalLine(std::string_view message, int fill) {
  // fill is worked out by hand in the tables, as 44 minus the number of code points. "parse :x:
  // missing protocol scheme" has 33, so 11 spaces follow; a message of 44 or more gets 0. The last
  // space before the line feed is printed in any case and is not part of fill, which must not be
  // negative because of the cast.
  return "\x1b[31mFATA\x1b[0m[0000] " + std::string(message) +
         std::string(static_cast<size_t>(fill), ' ') + " \n";
}

// The format must produce one short escape, as "\\x%02x" does: four characters and the terminator
// fit the buffer of eight. Taking an unsigned char matters, since a negative char would be widened
// to int and print as ffffffxx.
std::string hexByte(const char* format, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, format, c);
  return hex;
}

// A readable form of any bytes, for failure messages.
std::string escaped(std::string_view bytes) {
  std::string s = "\"";
  // Each byte outside printable ASCII becomes \xhh, valid UTF-8 included, so U+00E9 shows as
  // \xc3\xa9. This is the difference from literal(), which models the program's own quoting; this
  // form is for people reading a failure and must not be used to build expected output.
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += static_cast<char>(c);
    } else {
      s += hexByte("\\x%02x", c);
    }
  }
  return s + "\"";
}

std::string listed(const std::vector<std::string>& words) {
  std::string s = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) s += ", ";
    // Some arguments here are more than 100,000 bytes long, so each word is cut to its first 200
    // bytes for the message. The cut is made before escaping and may therefore split a UTF-8
    // sequence, which escaped() shows as single bytes anyway.
    s += escaped(words[i].size() > 200 ? words[i].substr(0, 200) + "..."
                                       : words[i]);
  }
  return s + "]";
}

std::string invocation(const std::vector<std::string>& argv,
                       const std::vector<std::string>& env) {
  return "argv " + listed(argv) + " env " + listed(env);
}

// Equality of long texts, reported by sizes and the first difference instead
// of both texts in full.
testing::AssertionResult sameBytes(const std::string& actual,
                                   const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // The form with four iterators stops at the end of the shorter text. When one text is the
  // beginning of the other, the reported position is therefore the length of the shorter one.
  auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(),
                            expected.end());
  size_t at = static_cast<size_t>(diff.first - actual.begin());
  // Starts the shown window up to 40 bytes before the difference: at byte 1000 it covers 960 to
  // 1059, at byte 10 it starts at 0. Since from is never larger than at, and at never larger than
  // either text, both substr calls stay within range.
  size_t from = at < 40 ? 0 : at - 40;
  return testing::AssertionFailure()
         << "sizes " << actual.size() << " (actual) and " << expected.size()
         << " (expected), first difference at byte " << at << "; from byte "
         << from << " actual " << escaped(actual.substr(from, 100))
         << ", expected " << escaped(expected.substr(from, 100));
}

std::string repeated(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) s += unit;
  return s;
}

// The length of the valid UTF-8 sequence of two to four bytes at the start of
// s (strict: no overlong form, no surrogate, nothing above U+10FFFF), else 0.
size_t utf8Length(std::string_view s) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto tail = [&](size_t n) {
    // Checks the length before looking at the continuation bytes, so a sequence cut off at the end
    // of the text gives 0 instead of reading past it: for E3 81 the call is tail(3) with a size of
    // 2.
    if (s.size() < n) return false;
    for (size_t i = 1; i < n; ++i) {
      if ((at(i) & 0xC0) != 0x80) return false;
    }
    return true;
  };
  // s must not be empty. literal() calls this only when it has a byte of 0x80 or above in front of
  // it.
  unsigned char c = at(0);
  // C0 and C1 are left out because they could only start overlong forms of ASCII. For C0 AF the
  // function gives 0, and literal() then writes two separate escapes.
  if (c >= 0xC2 && c <= 0xDF) return tail(2) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The second byte decides the two special cases: after E0 anything below A0 would be an
    // overlong form, after ED anything above 9F a surrogate. ED A0 80, the encoding of U+D800,
    // therefore gives 0 although all three bytes have the right shape.
    if (!tail(3) || (c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) > 0x9F))
      return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // The same idea for four bytes: F0 followed by less than 90 is overlong, and F4 followed by
    // more than 8F lies above U+10FFFF. F4 8F BF BF is the last sequence accepted.
    if (!tail(4) || (c == 0xF0 && at(1) < 0x90) || (c == 0xF4 && at(1) > 0x8F))
      return 0;
    return 4;
  }
  return 0;
}

// quoteText for texts whose characters outside ASCII are all printable: they
// stay as they are, and bytes that are not valid UTF-8 become \xhh.
std::string literal(std::string_view text) {
  std::string s = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A valid sequence is copied as a whole, and i moves past all of it. An invalid one falls
      // through to the escape below, which covers a single byte, and the scan starts again at the
      // next byte. So FF E3 81 gives \xff\xe3\x81.
      if (size_t n = utf8Length(text.substr(i))) {
        s.append(text.substr(i, n));
        i += n;
        continue;
      }
      s += hexByte("\\x%02x", c);
    } else if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += static_cast<char>(c);
    } else if (c == 0x7f) {
      s += "\\u007f";
    } else if (c >= 0x07 && c <= 0x0d) {
      s += '\\';
      // The seven controls from 0x07 to 0x0d lie in the order of these letters. A line feed, 0x0a,
      // selects index 3 and gives \n; a carriage return, 0x0d, selects index 6 and gives \r.
      s += "abtnvfr"[c - 0x07];
    } else {
      s += hexByte("\\x%02x", c);
    }
    ++i;
  }
  return s + "\"";
}

std::string utf8(unsigned long cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The text that a quoted literal stands for, or none when q is not one.
std::optional<std::string> unquoted(std::string_view q) {
  // The size test comes first: a single quote character is both front and back, but not a literal.
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
  q = q.substr(1, q.size() - 2);
  std::string s;
  for (size_t i = 0; i < q.size(); ++i) {
    // A bare quote inside means that the literal ended earlier and something follows it, so the
    // whole is not one literal.
    if (q[i] == '"') return std::nullopt;
    if (q[i] != '\\') {
      s += q[i];
      continue;
    }
    // A backslash as the last character belongs to the closing quote: in "abc\" that quote is
    // escaped and the literal has no end.
    if (++i == q.size()) return std::nullopt;
    const char* kLetters = "abtnvfr";
    if (q[i] == '"' || q[i] == '\\') {
      s += q[i];
    } else if (const char* l = std::strchr(kLetters, q[i]); l && *l) {
      // The reverse of the letter table in literal(): n stands at index 3 and gives 0x0a. The test
      // of *l above is needed because strchr also finds the terminating zero when asked for a NUL
      // byte, and that must not count as a letter.
      s += static_cast<char>(0x07 + (l - kLetters));
    } else {
      size_t digits = q[i] == 'x' ? 2 : q[i] == 'u' ? 4 : q[i] == 'U' ? 8 : 0;
      // digits is 0 for an unknown escape letter. The second test makes sure that all the digits
      // are there before they are cut out, so \x4 at the end is refused.
      if (digits == 0 || q.size() - i - 1 < digits) return std::nullopt;
      std::string hex(q.substr(i + 1, digits));
      // Only lower-case digits are accepted, because the quoting writes no others. The test also
      // leaves stoul nothing it could throw on: the string is not empty, holds hexadecimal digits
      // only, and has at most eight of them.
      if (hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
      unsigned long value = std::stoul(hex, nullptr, 16);
      s += digits == 2 ? std::string(1, static_cast<char>(value)) : utf8(value);
      // i stood on the letter and now stands on the last digit; the loop's own ++i moves on to the
      // next character.
      i += digits;
    }
  }
  return s;
}

// ---------------------------------------------------------------------------
// Help screens, read from golden/, and the forms they take under another
// program name, with shown defaults and after a usage error.

std::string golden(const std::string& name) {
  // Binary mode, since the screens are compared byte for byte.
  std::ifstream in(std::string(kGoldenDir) + "/" + name, std::ios::binary);
  // The text takes the place of the screen, so tests that compare against it fail and name the
  // file in their message. Throwing is no option: the calls come from initialisers that run before
  // main, where nothing could catch it.
  if (!in) return "<cannot read golden/" + name + ">";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// These constants, and the tables built from them, are initialised in the order in which they
// stand in this file. A table that uses a screen has to stay below it, or it would read a string
// that has not been constructed yet.
const std::string kAppScreen = golden("app.txt");
const std::string kGroupScreen = golden("command_group.txt");
const std::string kVersionLine = golden("version.txt");
const std::string kHelpScreen = golden("help.txt");
// A command's screen as a help topic shows its own options only; when the
// command itself runs (--help, or a usage error inside it) the help option
// follows them.
const std::string kPathTopic = golden("path.txt");
const std::string kPathOwn = golden("path_help_option.txt");
const std::string kAllTopic = golden("all.txt");
const std::string kAllOwn = golden("all_help_option.txt");
const std::string kSchemeTopic = golden("scheme.txt");
const std::string kSchemeOwn = golden("scheme_help_option.txt");
const std::string kUserTopic = golden("user.txt");
const std::string kUserOwn = golden("user_help_option.txt");
const std::string kPasswordTopic = golden("password.txt");
const std::string kPasswordOwn = golden("password_help_option.txt");

// text with every occurrence of from replaced; a marker when there is none,
// so that a screen without the expected text cannot pass unchanged.
std::string replaced(std::string text, std::string_view from,
                     std::string_view to) {
  // from must not be empty, because find would match an empty text at each position and the loop
  // below would not end.
  size_t at = text.find(from);
  if (at == std::string::npos)
    return text + "<no " + std::string(from) + " in screen>";
  // The search goes on behind the inserted text, so a replacement that itself contains from is not
  // replaced again.
  for (; at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The application screen under another program name: only its USAGE line
// changes, the NAME line keeps the application name.
std::string appScreenAs(std::string_view program) {
  // The three leading spaces and the words after the name tie the match to the USAGE line. With
  // "lp" it becomes "   lp [global options]", and other mentions of linkpeel on the screen stay.
  // If the golden screen lost this line, replaced() would add its marker and the test would fail.
  return replaced(kAppScreen, "   linkpeel [global options]",
                  "   " + std::string(program) + " [global options]");
}

// A command screen or the command-group screen under another program name.
std::string screenAs(const std::string& screen, std::string_view program) {
  // The spaces on both sides keep the match to the indented name of the usage lines. Names inside
  // a sentence or as part of another word are not touched.
  return replaced(screen, "   linkpeel ", "   " + std::string(program) + " ");
}

// A screen whose --url row shows a default, given as a quoted literal.
std::string withURLDefault(const std::string& screen, std::string_view q) {
  // q is inserted as given, with its quotes and escapes. Rows with a short value write it out,
  // while those with the long URL get it from literal(). The result must not be passed in again,
  // since the searched text is gone after the first call.
  return replaced(
      screen, "source url to parse [$LINKPEEL_URL]",
      "source url to parse (default: " + std::string(q) + ") [$LINKPEEL_URL]");
}

std::string withIndexDefault(const std::string& screen,
                             std::string_view value) {
  // Here value has no quotes: it is the number as the screen prints it, in decimal whatever the
  // notation in the environment was. 0x1_0 is shown as 16, for example.
  return replaced(screen, "(default: -1)",
                  "(default: " + std::string(value) + ")");
}

// Standard output after a usage error at root level and inside a command.
std::string rootUsage(std::string_view text,
                      const std::string& screen = kAppScreen) {
  // The full stop after "Usage" at root level and the colon inside a command, in commandUsage()
  // below, are both the program's exact wording. text is shown raw on standard output; only the
  // record on standard error quotes it.
  return "Incorrect Usage. " + std::string(text) + "\n\n" + screen;
}

std::string commandUsage(std::string_view text, const std::string& screen) {
  return "Incorrect Usage: " + std::string(text) + "\n\n" + screen;
}

// Standard output after both forms of one option at root level.
std::string twoForms(std::string_view names) {
  // This form has no "Incorrect Usage" line and is that of the root level. Inside a command the
  // same complaint is expected through commandUsage(), with that command's own screen.
  return "Cannot use two forms of the same flag: " + std::string(names) + "\n" +
         kAppScreen;
}

// ---------------------------------------------------------------------------
// The main table: exact argv and environment in, both streams and the exit
// status out, with standard output and standard error on pipes.

struct E2ECase {
  // The rows fill these fields by position: name, argv, env, out, err, status. out and err are
  // both strings, so two texts given in the wrong order still compile. err holds {TIME} in the
  // place of the timestamp, and out is compared as it is.
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const E2ECase& c, std::ostream* os) {
  *os << c.name << ": " << invocation(c.argv, c.env);
}

// ftp://h/0/1/.../31: index i selects the element "i", so the value that an
// integer text stands for can be read off the output.
const std::string kCounting = [] {
  std::string url = "ftp://h";
  // Element and index are the same number, so the output shows directly how a text was read: 0x1F
  // gives 31, 0b101 gives 5, and 017 gives 15 because the leading zero makes it octal, 1 * 8 + 7.
  for (int i = 0; i <= 31; ++i) url += "/" + std::to_string(i);
  return url;
}();

// Space, tab, line feed, U+00A0 and U+3000: one-, two- and three-byte white space in one value. It
// must be trimmed to nothing, after which the program prints nothing and exits with status 0.
const std::string kSpaces = " \t\n\xc2\xa0\xe3\x80\x80";
// The message quotes the port itself and the record then quotes the whole message, so the inner
// quotes appear as \" in the output. The raw string shows exactly these bytes.
const std::string kBadPort =
    record(R"("parse ftp://192.0.2.1:xy/: invalid port \":xy\" after host")");

// Texts that many rows share: the standard output and the quoted record.
const std::string kNoSuch = "flag provided but not defined: -nosuch";
const std::string kNoSuchRecord =
    record(R"("flag provided but not defined: -nosuch")");
// The text as standard output shows it. kEnvIndexXRecord below is the same message inside the
// record, with its quotes escaped, so a change of wording has to be made in both.
const std::string kEnvIndexX =
    R"(could not parse "x" as int value for flag path-index: )"
    R"(parseInteger: parsing "x": invalid syntax)";
const std::string kEnvIndexXRecord =
    record(R"("could not parse \"x\" as int value for flag path-index: )"
           R"(parseInteger: parsing \"x\": invalid syntax")");
const std::string kTwoHelpRecord =
    record(R"("Cannot use two forms of the same flag: h help")");
const std::string kEnvURL = "LINKPEEL_URL=ftp://192.0.2.1/a";
// The value of kEnvURL as a quoted literal, the form that withURLDefault() inserts into a screen.
// The two have to name the same URL.
const std::string kEnvURLShown = R"("ftp://192.0.2.1/a")";

// One row is one process. A text in out is complete, with its final line feed, so "" means that
// nothing at all was written and "\n" that an empty line was; the rows path_index_past_end and
// path_root_index_0_empty_line differ in just that. The status is 0, 1 for a fatal record, or 3
// for a help topic that does not exist.
const E2ECase kCases[] = {
    // Selection of the command or root action, option words, value lookup.
    {"no_words", {"linkpeel"}, {}, "", "", 0},
    {"url_from_env",
     {"linkpeel"},
     {"LINKPEEL_URL=ftp://192.0.2.1/a"},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"url_from_env_empty", {"linkpeel"}, {"LINKPEEL_URL="}, "", "", 0},
    {"env_name_is_case_sensitive",
     {"linkpeel"},
     {"linkpeel_url=ftp://192.0.2.1/a"},
     "",
     "",
     0},
    {"url_option_scheme_lower_cased",
     {"linkpeel", "--url", "FTP://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"url_option_one_dash",
     {"linkpeel", "-url", "ftp://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"url_option_with_equals",
     {"linkpeel", "--url=ftp://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"url_option_empty_after_equals", {"linkpeel", "--url="}, {}, "", "", 0},
    {"url_option_value_keeps_later_equals",
     {"linkpeel", "--url=a=b"},
     {},
     "a=b\n",
     "",
     0},
    {"url_option_last_occurrence_wins",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "--url", "s3://host/k"},
     {},
     "s3://host/k\n",
     "",
     0},
    {"url_option_beats_env",
     {"linkpeel", "--url", "ftp://192.0.2.1/a"},
     {"LINKPEEL_URL=s3://host/k"},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"url_option_value_may_begin_with_dash",
     {"linkpeel", "--url", "-x"},
     {},
     "-x\n",
     "",
     0},
    {"url_option_value_may_be_double_dash",
     {"linkpeel", "--url", "--"},
     {},
     "--\n",
     "",
     0},
    {"all_command",
     {"linkpeel", "all", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"all_alias",
     {"linkpeel", "a", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"root_url_not_read_by_all",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "all"},
     {},
     "",
     "",
     0},
    {"root_url_not_read_by_scheme",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "scheme"},
     {},
     "",
     "",
     0},
    {"command_reads_env_not_root_url",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "scheme"},
     {"LINKPEEL_URL=s3://host/k"},
     "s3\n",
     "",
     0},
    {"command_url_beats_env",
     {"linkpeel", "scheme", "--url", "ftp://192.0.2.1/a"},
     {"LINKPEEL_URL=s3://host/k"},
     "ftp\n",
     "",
     0},
    {"scheme_alias",
     {"linkpeel", "s", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp\n",
     "",
     0},
    {"command_names_are_case_sensitive",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "ALL"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"options_stop_at_first_positional",
     {"linkpeel", "words", "--url", "ftp://192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"options_after_positional_not_reported",
     {"linkpeel", "--url", "ftp://192.0.2.1/a", "words", "--nosuch"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"command_options_stop_at_positional",
     {"linkpeel", "scheme", "extra", "--url", "ftp://192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"command_ignores_trailing_positional",
     {"linkpeel", "scheme", "--url", "ftp://192.0.2.1/a", "extra"},
     {},
     "ftp\n",
     "",
     0},
    {"double_dash_then_command",
     {"linkpeel", "--", "scheme", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp\n",
     "",
     0},
    {"double_dash_then_option_word_is_positional",
     {"linkpeel", "--", "--nosuch"},
     {"LINKPEEL_URL=ftp://192.0.2.1/a"},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"lone_dash_is_positional",
     {"linkpeel", "-"},
     {"LINKPEEL_URL=ftp://192.0.2.1/a"},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"empty_word_is_positional",
     {"linkpeel", "", "scheme"},
     {"LINKPEEL_URL=ftp://192.0.2.1/a"},
     "ftp://192.0.2.1/a\n",
     "",
     0},

    // White space around the URL text.
    {"ascii_white_space_trimmed",
     {"linkpeel", "--url", " \t\n\v\f\rftp://192.0.2.1/a \t\n\v\f\r"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"env_value_trimmed",
     {"linkpeel"},
     {"LINKPEEL_URL=\t ftp://192.0.2.1/a\n "},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"no_break_space_trimmed",
     {"linkpeel", "--url",
      "\xc2\xa0"
      "ftp://192.0.2.1/a\xc2\xa0"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"ideographic_space_trimmed",
     {"linkpeel", "--url",
      "\xe3\x80\x80"
      "ftp://192.0.2.1/a\xe3\x80\x80"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    // U+0085 U+1680 U+2000 U+200A U+2028 U+2029 U+202F U+205F
    {"other_unicode_white_space_trimmed",
     {"linkpeel", "--url",
      "\xc2\x85\xe1\x9a\x80\xe2\x80\x80\xe2\x80\x8a"
      "ftp://192.0.2.1/a"
      "\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"inner_space_kept",
     {"linkpeel", "--url", " ftp://192.0.2.1/a b "},
     {},
     "ftp://192.0.2.1/a%20b\n",
     "",
     0},
    // U+180E is no longer white space; it stays part of the path.
    {"mongolian_vowel_separator_not_trimmed",
     {"linkpeel", "--url", "ftp://192.0.2.1/a\xe1\xa0\x8e"},
     {},
     "ftp://192.0.2.1/a%E1%A0%8E\n",
     "",
     0},
    {"only_white_space_root",
     {"linkpeel"},
     {"LINKPEEL_URL=" + kSpaces},
     "",
     "",
     0},
    {"only_white_space_all",
     {"linkpeel", "all", "--url", kSpaces},
     {},
     "",
     "",
     0},
    {"only_white_space_scheme",
     {"linkpeel", "scheme", "--url", kSpaces},
     {},
     "",
     "",
     0},
    {"only_white_space_user",
     {"linkpeel", "user", "--url", kSpaces},
     {},
     "",
     "",
     0},
    {"only_white_space_password",
     {"linkpeel", "password", "--url", kSpaces},
     {},
     "",
     "",
     0},
    {"only_white_space_path",
     {"linkpeel", "path", "--url", kSpaces},
     {},
     "",
     "",
     0},

    // A URL that fails to parse, for the root action and every command.
    {"bad_url_root",
     {"linkpeel", "--url", "ftp://192.0.2.1:xy/"},
     {},
     "",
     kBadPort,
     1},
    {"bad_url_all",
     {"linkpeel", "all", "--url", "ftp://192.0.2.1:xy/"},
     {},
     "",
     kBadPort,
     1},
    {"bad_url_scheme",
     {"linkpeel", "scheme"},
     {"LINKPEEL_URL=ftp://192.0.2.1:xy/"},
     "",
     kBadPort,
     1},
    {"bad_url_user",
     {"linkpeel", "user", "--url", "ftp://192.0.2.1:xy/"},
     {},
     "",
     kBadPort,
     1},
    {"bad_url_password",
     {"linkpeel", "password", "--url", "ftp://192.0.2.1:xy/"},
     {},
     "",
     kBadPort,
     1},
    {"bad_url_path",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1:xy/", "--path-index", "0"},
     {},
     "",
     kBadPort,
     1},

    // Components.
    {"fragment_only_root",
     {"linkpeel", "--url", "#frag"},
     {},
     "#frag\n",
     "",
     0},
    {"fragment_only_all",
     {"linkpeel", "all", "--url", "#frag"},
     {},
     "#frag\n",
     "",
     0},
    {"fragment_only_scheme",
     {"linkpeel", "scheme", "--url", "#frag"},
     {},
     "",
     "",
     0},
    {"fragment_only_user",
     {"linkpeel", "user", "--url", "#frag"},
     {},
     "",
     "",
     0},
    {"fragment_only_password",
     {"linkpeel", "password", "--url", "#frag"},
     {},
     "",
     "",
     0},
    {"fragment_only_path",
     {"linkpeel", "path", "--url", "#frag"},
     {},
     "",
     "",
     0},
    {"opaque_all",
     {"linkpeel", "all", "--url", "s3:bucket/key"},
     {},
     "s3:bucket/key\n",
     "",
     0},
    {"opaque_scheme",
     {"linkpeel", "scheme", "--url", "s3:bucket/key"},
     {},
     "s3\n",
     "",
     0},
    {"opaque_has_no_path",
     {"linkpeel", "path", "--url", "s3:bucket/key"},
     {},
     "",
     "",
     0},
    {"scheme_absent",
     {"linkpeel", "scheme", "--url", "//192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"scheme_lower_cased",
     {"linkpeel", "scheme", "--url", "S+V.X-Y:z"},
     {},
     "s+v.x-y\n",
     "",
     0},
    {"user_absent",
     {"linkpeel", "user", "--url", "ftp://192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"user_empty",
     {"linkpeel", "user", "--url", "ftp://@192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"user_plain",
     {"linkpeel", "user", "--url", "ftp://alice@192.0.2.1/a"},
     {},
     "alice\n",
     "",
     0},
    {"user_decoded",
     {"linkpeel", "user", "--url", "ftp://%41lice@192.0.2.1/a"},
     {},
     "Alice\n",
     "",
     0},
    {"user_ends_at_colon",
     {"linkpeel", "user", "--url", "ftp://alice:pw@192.0.2.1/a"},
     {},
     "alice\n",
     "",
     0},
    {"user_up_to_last_at_sign",
     {"linkpeel", "user", "--url", "ftp://a@b@h/"},
     {},
     "a@b\n",
     "",
     0},
    {"password_no_userinfo",
     {"linkpeel", "password", "--url", "ftp://192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"password_no_colon",
     {"linkpeel", "password", "--url", "ftp://alice@192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"password_empty_after_colon",
     {"linkpeel", "password", "--url", "ftp://alice:@192.0.2.1/a"},
     {},
     "",
     "",
     0},
    {"password_decoded_with_further_colons",
     {"linkpeel", "password", "--url", "ftp://alice:p%40ss:w@192.0.2.1/a"},
     {},
     "p@ss:w\n",
     "",
     0},

    // path and its index; the decoded path of ftp://192.0.2.1/a/b/c has the
    // elements "", a, b, c.
    {"path_default_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {},
     "/a/b/c\n",
     "",
     0},
    {"path_negative_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "-5"},
     {},
     "/a/b/c\n",
     "",
     0},
    {"path_smallest_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "-9223372036854775808"},
     {},
     "/a/b/c\n",
     "",
     0},
    {"path_index_0",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "0"},
     {},
     "a\n",
     "",
     0},
    {"path_index_last_element",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "2"},
     {},
     "c\n",
     "",
     0},
    {"path_index_past_end",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "3"},
     {},
     "",
     "",
     0},
    {"path_largest_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "9223372036854775807"},
     {},
     "",
     "",
     0},
    {"path_index_hex_0x1",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "0x1"},
     {},
     "b\n",
     "",
     0},
    {"path_index_from_env",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX=1"},
     "b\n",
     "",
     0},
    {"path_index_command_line_beats_env",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "0"},
     {"LINKPEEL_PATH_INDEX=1"},
     "a\n",
     "",
     0},
    {"path_index_env_empty_ignored",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX="},
     "/a/b/c\n",
     "",
     0},
    {"path_index_env_invalid_ignored_by_scheme",
     {"linkpeel", "scheme", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX=x"},
     "ftp\n",
     "",
     0},
    {"path_index_env_invalid_ignored_by_root",
     {"linkpeel"},
     {"LINKPEEL_PATH_INDEX=x", "LINKPEEL_URL=ftp://192.0.2.1/a/b/c"},
     "ftp://192.0.2.1/a/b/c\n",
     "",
     0},
    {"path_alias",
     {"linkpeel", "pt", "--url", "ftp://192.0.2.1/a/b", "--path-index", "1"},
     {},
     "b\n",
     "",
     0},
    // Integer texts, read off kCounting.
    {"path_index_hex_upper_digits",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "0x1F"},
     {},
     "31\n",
     "",
     0},
    {"path_index_binary",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "0b101"},
     {},
     "5\n",
     "",
     0},
    {"path_index_octal_prefix",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "0o17"},
     {},
     "15\n",
     "",
     0},
    {"path_index_leading_zero_is_octal",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "017"},
     {},
     "15\n",
     "",
     0},
    {"path_index_underscore_between_digits",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "1_0"},
     {},
     "10\n",
     "",
     0},
    {"path_index_underscore_after_prefix",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "0x_1f"},
     {},
     "31\n",
     "",
     0},
    {"path_index_plus_sign",
     {"linkpeel", "path", "--url", kCounting, "--path-index", "+3"},
     {},
     "3\n",
     "",
     0},
    {"path_index_env_same_grammar",
     {"linkpeel", "path", "--url", kCounting},
     {"LINKPEEL_PATH_INDEX=0B11"},
     "3\n",
     "",
     0},
    // Path element rules.
    {"path_root_default_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/"},
     {},
     "/\n",
     "",
     0},
    {"path_root_index_0_empty_line",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/", "--path-index", "0"},
     {},
     "\n",
     "",
     0},
    {"path_empty_segment_empty_line",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a//b", "--path-index", "1"},
     {},
     "\n",
     "",
     0},
    {"path_after_empty_segment",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a//b", "--path-index", "2"},
     {},
     "b\n",
     "",
     0},
    {"path_none_default_index",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1"},
     {},
     "",
     "",
     0},
    {"path_none_index_0",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1", "--path-index", "0"},
     {},
     "",
     "",
     0},
    {"path_relative_default_index",
     {"linkpeel", "path", "--url", "a/b/c"},
     {},
     "a/b/c\n",
     "",
     0},
    {"path_relative_index_0_second_segment",
     {"linkpeel", "path", "--url", "a/b/c", "--path-index", "0"},
     {},
     "b\n",
     "",
     0},
    {"path_relative_index_1",
     {"linkpeel", "path", "--url", "a/b/c", "--path-index", "1"},
     {},
     "c\n",
     "",
     0},
    {"path_relative_index_past_end",
     {"linkpeel", "path", "--url", "a/b/c", "--path-index", "2"},
     {},
     "",
     "",
     0},
    {"path_encoded_slash_decoded",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a%2Fb"},
     {},
     "/a/b\n",
     "",
     0},
    {"path_encoded_slash_splits",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a%2Fb", "--path-index",
      "1"},
     {},
     "b\n",
     "",
     0},
    {"path_decoded_line_feed_verbatim",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a%0Ab"},
     {},
     "/a\nb\n",
     "",
     0},
    {"path_invalid_utf8_verbatim",
     {"linkpeel", "path", "--url", "ftp://h/\xff"},
     {},
     "/\xff\n",
     "",
     0},

    // Normalised URL text.
    {"normalised_full_url",
     {"linkpeel", "--url", "FTP://User@192.0.2.1:21/d?x=1#top"},
     {},
     "ftp://User@192.0.2.1:21/d?x=1#top\n",
     "",
     0},
    {"normalised_scheme_only",
     {"linkpeel", "--url", "ftp://"},
     {},
     "ftp:\n",
     "",
     0},
    {"normalised_gains_empty_authority",
     {"linkpeel", "--url", "ftp:/p"},
     {},
     "ftp:///p\n",
     "",
     0},
    {"normalised_empty_query_kept_empty_fragment_dropped",
     {"linkpeel", "--url", "ftp://h/?#"},
     {},
     "ftp://h/?\n",
     "",
     0},
    {"normalised_user_at_sign_encoded",
     {"linkpeel", "--url", "ftp://a@b@h/"},
     {},
     "ftp://a%40b@h/\n",
     "",
     0},
    {"normalised_user_escape_of_literal",
     {"linkpeel", "--url", "ftp://u%7e@h/"},
     {},
     "ftp://u~@h/\n",
     "",
     0},
    {"normalised_empty_password_keeps_colon",
     {"linkpeel", "--url", "ftp://:@h"},
     {},
     "ftp://:@h\n",
     "",
     0},
    {"normalised_path_encoded_afresh",
     {"linkpeel", "--url", "ftp://h/a%2Fb c"},
     {},
     "ftp://h/a/b%20c\n",
     "",
     0},
    {"normalised_raw_path_kept",
     {"linkpeel", "--url", "ftp://h/%7e"},
     {},
     "ftp://h/%7e\n",
     "",
     0},
    {"normalised_non_ascii_path",
     {"linkpeel", "--url", "ftp://h/\xc3\xa9"},
     {},
     "ftp://h/%C3%A9\n",
     "",
     0},
    {"normalised_invalid_utf8_path",
     {"linkpeel", "--url", "ftp://h/\xff"},
     {},
     "ftp://h/%FF\n",
     "",
     0},
    {"normalised_non_ascii_host",
     {"linkpeel", "--url", "ftp://\xc3\xa9/"},
     {},
     "ftp://%C3%A9/\n",
     "",
     0},
    {"normalised_colon_in_first_segment",
     {"linkpeel", "--url", "a%3Ab^c"},
     {},
     "./a:b%5Ec\n",
     "",
     0},
    {"normalised_zone",
     {"linkpeel", "--url", "ssh://[fe80::1%25%41]/"},
     {},
     "ssh://[fe80::1%25A]/\n",
     "",
     0},
    {"normalised_fragment_control_byte",
     {"linkpeel", "--url",
      "ftp://h/#a\x01"
      "b"},
     {},
     "ftp://h/#a%01b\n",
     "",
     0},
    {"normalised_opaque_verbatim",
     {"linkpeel", "--url", "urn:a b"},
     {},
     "urn:a b\n",
     "",
     0},

    // Parse errors as fatal records.
    {"error_bad_port_fragment_cut",
     {"linkpeel", "--url", "ftp://h:x/#top"},
     {},
     "",
     record(R"("parse ftp://h:x/: invalid port \":x\" after host")"),
     1},
    {"error_missing_scheme",
     {"linkpeel", "--url", ":x"},
     {},
     "",
     record(R"("parse :x: missing protocol scheme")"),
     1},
    {"error_colon_in_first_segment",
     {"linkpeel", "--url", "1a:b"},
     {},
     "",
     record(R"("parse 1a:b: first path segment in URL cannot contain colon")"),
     1},
    {"error_control_byte",
     {"linkpeel", "--url", "ftp://h/a\x01"},
     {},
     "",
     record(
         R"("parse ftp://h/a\x01: urltext: invalid control character in URL")"),
     1},
    {"error_escape_cut_to_three_bytes",
     {"linkpeel", "--url", "ftp://h/%zzz"},
     {},
     "",
     record(R"("parse ftp://h/%zzz: invalid URL escape \"%zz\"")"),
     1},
    {"error_escape_at_end",
     {"linkpeel", "--url", "ftp://h/%"},
     {},
     "",
     record(R"("parse ftp://h/%: invalid URL escape \"%\"")"),
     1},
    {"error_path_escape_before_fragment",
     {"linkpeel", "--url", "ftp://h/%zz#x"},
     {},
     "",
     record(R"("parse ftp://h/%zz: invalid URL escape \"%zz\"")"),
     1},
    {"error_fragment_escape_whole_input",
     {"linkpeel", "--url", "ftp://h/#a%zz"},
     {},
     "",
     record(R"("parse ftp://h/#a%zz: invalid URL escape \"%zz\"")"),
     1},
    // The escape is quoted twice: once in the message, once in the record.
    {"error_fragment_escape_with_control_byte",
     {"linkpeel", "--url", "ftp://h/#%\x01"},
     {},
     "",
     record(R"("parse ftp://h/#%\x01: invalid URL escape \"%\\x01\"")"),
     1},
    {"error_escape_cuts_utf8_sequence",
     {"linkpeel", "--url", "ftp://h/%z\xc3\xa9"},
     {},
     "",
     record(R"("parse ftp://h/%z)"
            "\xc3\xa9"
            R"(: invalid URL escape \"%z\\xc3\"")"),
     1},
    {"error_missing_bracket",
     {"linkpeel", "--url", "ftp://[::1/"},
     {},
     "",
     record(R"("parse ftp://[::1/: missing ']' in host")"),
     1},
    {"error_port_after_bracket",
     {"linkpeel", "--url", "ftp://[::1]:80:90/"},
     {},
     "",
     record(
         R"("parse ftp://[::1]:80:90/: invalid port \":80:90\" after host")"),
     1},
    {"error_port_non_ascii_digit",
     {"linkpeel", "--url", "ftp://h:\xd9\xa3"},
     {},
     "",
     record(R"("parse ftp://h:)"
            "\xd9\xa3"
            R"(: invalid port \":)"
            "\xd9\xa3"
            R"(\" after host")"),
     1},
    {"error_host_character",
     {"linkpeel", "--url", "ftp://a b/"},
     {},
     "",
     record(R"("parse ftp://a b/: invalid character \" \" in host name")"),
     1},
    {"error_host_backslash",
     {"linkpeel", "--url", R"(ftp://a\b/)"},
     {},
     "",
     record(R"("parse ftp://a\\b/: invalid character \"\\\\\" in host name")"),
     1},
    {"error_host_ascii_escape",
     {"linkpeel", "--url", "ftp://a%41/"},
     {},
     "",
     record(R"("parse ftp://a%41/: invalid URL escape \"%41\"")"),
     1},
    {"error_userinfo",
     {"linkpeel", "--url", "ftp://a b@h/"},
     {},
     "",
     record(R"("parse ftp://a b@h/: urltext: invalid userinfo")"),
     1},
    {"error_port_before_userinfo",
     {"linkpeel", "--url", "ftp://a b@h:x/"},
     {},
     "",
     record(R"("parse ftp://a b@h:x/: invalid port \":x\" after host")"),
     1},

    // Quoting of the message in the plain record.
    {"quoted_quote_and_backslash",
     {"linkpeel", "--url", "ftp://h:x\"/"},
     {},
     "",
     record(R"("parse ftp://h:x\"/: invalid port \":x\\\"\" after host")"),
     1},
    {"quoted_invalid_byte",
     {"linkpeel", "--url", ":\xff"},
     {},
     "",
     record(R"("parse :\xff: missing protocol scheme")"),
     1},
    {"quoted_surrogate_bytes",
     {"linkpeel", "--url", ":\xed\xa0\x80"},
     {},
     "",
     record(R"("parse :\xed\xa0\x80: missing protocol scheme")"),
     1},
    {"quoted_no_break_space",
     {"linkpeel", "--url",
      ":a\xc2\xa0"
      "b"},
     {},
     "",
     record(R"("parse :a\u00a0b: missing protocol scheme")"),
     1},
    {"quoted_delete",
     {"linkpeel", "--url", "ftp://h/\x7f"},
     {},
     "",
     record(
         R"("parse ftp://h/\u007f: urltext: invalid control character in URL")"),
     1},
    {"quoted_tab_and_line_feed",
     {"linkpeel", "--url", "ftp://h/a\tb\nc"},
     {},
     "",
     record(
         R"("parse ftp://h/a\tb\nc: urltext: invalid control character in URL")"),
     1},
    {"quoted_non_printable_above_ffff",
     {"linkpeel", "--url", ":\xf3\xb0\x80\x80"},
     {},
     "",
     record(R"("parse :\U000f0000: missing protocol scheme")"),
     1},
    {"quoted_printable_non_ascii_unchanged",
     {"linkpeel", "--url", ":\xc3\xa9"},
     {},
     "",
     record("\"parse :\xc3\xa9: missing protocol scheme\""),
     1},

    // Usage errors: the explanation and the help screen of the level on
    // standard output, then the fatal record.
    {"usage_undefined_option",
     {"linkpeel", "--nosuch"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_undefined_option_with_value",
     {"linkpeel", "--nosuch=1"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_option_names_case_sensitive",
     {"linkpeel", "--URL", "ftp://192.0.2.1/a"},
     {},
     rootUsage("flag provided but not defined: -URL"),
     record(R"("flag provided but not defined: -URL")"),
     1},
    {"usage_command_alias_is_no_option",
     {"linkpeel", "-u"},
     {},
     rootUsage("flag provided but not defined: -u"),
     record(R"("flag provided but not defined: -u")"),
     1},
    {"usage_undefined_name_invalid_utf8",
     {"linkpeel", "--\xff"},
     {},
     rootUsage("flag provided but not defined: -\xff"),
     record(R"("flag provided but not defined: -\xff")"),
     1},
    {"usage_undefined_name_ending_in_line_feed",
     {"linkpeel", "--nosuch\n"},
     {},
     rootUsage(kNoSuch + "\n"),
     record(R"("flag provided but not defined: -nosuch\n")"),
     1},
    {"usage_error_before_bad_url",
     {"linkpeel", "--url", "ftp://h:x/", "--nosuch"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_first_error_stops_parsing",
     {"linkpeel", "--nosuch", "--url"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_error_stops_before_help",
     {"linkpeel", "--nosuch", "--help"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_error_beats_help",
     {"linkpeel", "--help", "--nosuch"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_error_shows_env_url",
     {"linkpeel", "--nosuch"},
     {kEnvURL},
     rootUsage(kNoSuch, withURLDefault(kAppScreen, kEnvURLShown)),
     kNoSuchRecord,
     1},
    {"usage_path_index_before_command",
     {"linkpeel", "--path-index", "1", "path", "--url", "ftp://192.0.2.1/a"},
     {},
     rootUsage("flag provided but not defined: -path-index"),
     record(R"("flag provided but not defined: -path-index")"),
     1},
    {"usage_command_undefined_option",
     {"linkpeel", "scheme", "-v"},
     {},
     commandUsage("flag provided but not defined: -v", kSchemeOwn),
     record(R"("flag provided but not defined: -v")"),
     1},
    {"usage_version_in_command",
     {"linkpeel", "path", "--version"},
     {},
     commandUsage("flag provided but not defined: -version", kPathOwn),
     record(R"("flag provided but not defined: -version")"),
     1},
    {"usage_version_in_help_command",
     {"linkpeel", "help", "-v"},
     {},
     commandUsage("flag provided but not defined: -v", kHelpScreen),
     record(R"("flag provided but not defined: -v")"),
     1},
    {"usage_undefined_in_help_command",
     {"linkpeel", "help", "--nosuch", "path"},
     {},
     commandUsage(kNoSuch, kHelpScreen),
     kNoSuchRecord,
     1},
    {"usage_url_not_defined_in_help_command",
     {"linkpeel", "help", "--url", "ftp://192.0.2.1/a"},
     {},
     commandUsage("flag provided but not defined: -url", kHelpScreen),
     record(R"("flag provided but not defined: -url")"),
     1},
    {"usage_in_all",
     {"linkpeel", "all", "--nosuch"},
     {},
     commandUsage(kNoSuch, kAllOwn),
     kNoSuchRecord,
     1},
    {"usage_in_password_alias",
     {"linkpeel", "p", "--nosuch"},
     {},
     commandUsage(kNoSuch, kPasswordOwn),
     kNoSuchRecord,
     1},
    {"usage_in_command_shows_env_url",
     {"linkpeel", "user", "--nosuch"},
     {kEnvURL},
     commandUsage(kNoSuch, withURLDefault(kUserOwn, kEnvURLShown)),
     kNoSuchRecord,
     1},
    {"usage_missing_value",
     {"linkpeel", "--url"},
     {},
     rootUsage("flag needs an argument: -url"),
     record(R"("flag needs an argument: -url")"),
     1},
    {"usage_missing_value_in_command",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index"},
     {},
     commandUsage("flag needs an argument: -path-index", kPathOwn),
     record(R"("flag needs an argument: -path-index")"),
     1},
    {"usage_three_dashes",
     {"linkpeel", "---url", "ftp://192.0.2.1/a"},
     {},
     rootUsage("bad flag syntax: ---url"),
     record(R"("bad flag syntax: ---url")"),
     1},
    {"usage_equals_without_name",
     {"linkpeel", "--=x"},
     {},
     rootUsage("bad flag syntax: --=x"),
     record(R"("bad flag syntax: --=x")"),
     1},
    {"usage_dash_equals",
     {"linkpeel", "-=x"},
     {},
     rootUsage("bad flag syntax: -=x"),
     record(R"("bad flag syntax: -=x")"),
     1},
    {"usage_malformed_in_command",
     {"linkpeel", "scheme", "---url"},
     {},
     commandUsage("bad flag syntax: ---url", kSchemeOwn),
     record(R"("bad flag syntax: ---url")"),
     1},
    {"usage_help_not_a_boolean",
     {"linkpeel", "--help=yes"},
     {},
     rootUsage(R"(invalid boolean value "yes" for -help: parse error)"),
     record(R"("invalid boolean value \"yes\" for -help: parse error")"),
     1},
    {"usage_help_boolean_word_case",
     {"linkpeel", "--help=tRUE"},
     {},
     rootUsage(R"(invalid boolean value "tRUE" for -help: parse error)"),
     record(R"("invalid boolean value \"tRUE\" for -help: parse error")"),
     1},
    {"usage_help_empty_boolean",
     {"linkpeel", "--help="},
     {},
     rootUsage(R"(invalid boolean value "" for -help: parse error)"),
     record(R"("invalid boolean value \"\" for -help: parse error")"),
     1},
    {"usage_help_boolean_quoted_invalid_utf8",
     {"linkpeel", "--help=\xc3"},
     {},
     rootUsage(R"(invalid boolean value "\xc3" for -help: parse error)"),
     record(R"("invalid boolean value \"\\xc3\" for -help: parse error")"),
     1},
    {"usage_version_not_a_boolean",
     {"linkpeel", "--version=yes"},
     {},
     rootUsage(R"(invalid boolean value "yes" for -version: parse error)"),
     record(R"("invalid boolean value \"yes\" for -version: parse error")"),
     1},
    {"usage_help_not_a_boolean_in_command",
     {"linkpeel", "scheme", "--help=yes"},
     {},
     commandUsage(R"(invalid boolean value "yes" for -help: parse error)",
                  kSchemeOwn),
     record(R"("invalid boolean value \"yes\" for -help: parse error")"),
     1},
    // Both forms of one option: the later name comes first whatever the
    // order on the command line, and the values play no part.
    {"usage_two_forms_help",
     {"linkpeel", "-h", "--help"},
     {},
     twoForms("h help"),
     kTwoHelpRecord,
     1},
    {"usage_two_forms_help_long_first",
     {"linkpeel", "--help", "-h"},
     {},
     twoForms("h help"),
     kTwoHelpRecord,
     1},
    {"usage_two_forms_both_false",
     {"linkpeel", "-h=false", "--help=false"},
     {},
     twoForms("h help"),
     kTwoHelpRecord,
     1},
    {"usage_two_forms_version",
     {"linkpeel", "--version", "-v"},
     {},
     twoForms("v version"),
     record(R"("Cannot use two forms of the same flag: v version")"),
     1},
    {"usage_two_forms_beat_parse_error",
     {"linkpeel", "-h", "--help", "--nosuch"},
     {},
     twoForms("h help"),
     kTwoHelpRecord,
     1},
    {"usage_parse_error_before_second_form",
     {"linkpeel", "-h", "--nosuch", "--help"},
     {},
     rootUsage(kNoSuch),
     kNoSuchRecord,
     1},
    {"usage_two_forms_in_command",
     {"linkpeel", "user", "-h", "--help"},
     {},
     commandUsage("Cannot use two forms of the same flag: h help", kUserOwn),
     kTwoHelpRecord,
     1},
    {"usage_two_forms_in_command_long_first",
     {"linkpeel", "path", "--help", "-h"},
     {},
     commandUsage("Cannot use two forms of the same flag: h help", kPathOwn),
     kTwoHelpRecord,
     1},
    {"usage_two_forms_in_help_command",
     {"linkpeel", "help", "-h", "--help"},
     {},
     commandUsage("Cannot use two forms of the same flag: h help", kHelpScreen),
     kTwoHelpRecord,
     1},
    // Inside a command the two-forms test runs only after a clean parse.
    {"usage_parse_error_beats_two_forms_in_command",
     {"linkpeel", "user", "-h", "--help", "--nosuch"},
     {},
     commandUsage(kNoSuch, kUserOwn),
     kNoSuchRecord,
     1},
    {"usage_path_index_word",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", "two"},
     {},
     commandUsage(R"(invalid value "two" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"two\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_empty_after_equals",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index="},
     {},
     commandUsage(R"(invalid value "" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_8_not_octal",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", "08"},
     {},
     commandUsage(R"(invalid value "08" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"08\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_prefix_without_digits",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", "0x"},
     {},
     commandUsage(R"(invalid value "0x" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"0x\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_double_underscore",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", "1__0"},
     {},
     commandUsage(R"(invalid value "1__0" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"1__0\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_trailing_underscore",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", "1_"},
     {},
     commandUsage(R"(invalid value "1_" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"1_\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_leading_space",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index", " 1"},
     {},
     commandUsage(R"(invalid value " 1" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \" 1\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_quoted_invalid_utf8",
     {"linkpeel", "path", "--path-index", "\xff"},
     {},
     commandUsage(R"(invalid value "\xff" for flag -path-index: parse error)",
                  kPathOwn),
     record(R"("invalid value \"\\xff\" for flag -path-index: parse error")"),
     1},
    {"usage_path_index_quoted_printable_kept",
     {"linkpeel", "path", "--path-index", "\xc3\xa9"},
     {},
     commandUsage("invalid value \"\xc3\xa9\" for flag -path-index: "
                  "parse error",
                  kPathOwn),
     record("\"invalid value \\\"\xc3\xa9\\\" for flag -path-index: "
            "parse error\""),
     1},
    {"usage_path_index_above_int64",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index",
      "9223372036854775808"},
     {},
     commandUsage(R"(invalid value "9223372036854775808" for flag )"
                  R"(-path-index: value out of range)",
                  kPathOwn),
     record(
         R"("invalid value \"9223372036854775808\" for flag -path-index: value out of range")"),
     1},
    {"usage_path_index_below_int64",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index",
      "-9223372036854775809"},
     {},
     commandUsage(R"(invalid value "-9223372036854775809" for flag )"
                  R"(-path-index: value out of range)",
                  kPathOwn),
     record(
         R"("invalid value \"-9223372036854775809\" for flag -path-index: value out of range")"),
     1},
    {"usage_path_index_twenty_nines",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index",
      "99999999999999999999"},
     {},
     commandUsage(R"(invalid value "99999999999999999999" for flag )"
                  R"(-path-index: value out of range)",
                  kPathOwn),
     record(
         R"("invalid value \"99999999999999999999\" for flag -path-index: value out of range")"),
     1},
    // The digits pass 2^64 - 1 before the x is met.
    {"usage_path_index_overflow_before_bad_digit",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a", "--path-index",
      "99999999999999999999x"},
     {},
     commandUsage(R"(invalid value "99999999999999999999x" for flag )"
                  R"(-path-index: value out of range)",
                  kPathOwn),
     record(
         R"("invalid value \"99999999999999999999x\" for flag -path-index: value out of range")"),
     1},
    // The screen after a bad command-line value shows the environment's.
    {"usage_path_index_shows_env_default",
     {"linkpeel", "path", "--path-index=z"},
     {"LINKPEEL_PATH_INDEX=2"},
     commandUsage(R"(invalid value "z" for flag -path-index: parse error)",
                  withIndexDefault(kPathOwn, "2")),
     record(R"("invalid value \"z\" for flag -path-index: parse error")"),
     1},
    {"usage_env_path_index_invalid",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX=x"},
     commandUsage(kEnvIndexX, kPathOwn),
     kEnvIndexXRecord,
     1},
    {"usage_env_path_index_invalid_despite_command_line",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c", "--path-index",
      "0"},
     {"LINKPEEL_PATH_INDEX=x"},
     commandUsage(kEnvIndexX, kPathOwn),
     kEnvIndexXRecord,
     1},
    {"usage_env_path_index_invalid_beats_help",
     {"linkpeel", "path", "--help"},
     {"LINKPEEL_PATH_INDEX=x"},
     commandUsage(kEnvIndexX, kPathOwn),
     kEnvIndexXRecord,
     1},
    // url comes before path-index in the list, so its environment value was
    // taken when path-index failed.
    {"usage_env_path_index_invalid_shows_env_url",
     {"linkpeel", "pt"},
     {"LINKPEEL_PATH_INDEX=x", kEnvURL},
     commandUsage(kEnvIndexX, withURLDefault(kPathOwn, kEnvURLShown)),
     kEnvIndexXRecord,
     1},
    {"usage_env_path_index_not_trimmed",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX= 1"},
     commandUsage(R"(could not parse " 1" as int value for flag path-index: )"
                  R"(parseInteger: parsing " 1": invalid syntax)",
                  kPathOwn),
     record(
         R"("could not parse \" 1\" as int value for flag path-index: parseInteger: parsing \" 1\": invalid syntax")"),
     1},
    {"usage_env_path_index_out_of_range",
     {"linkpeel", "path", "--url", "ftp://192.0.2.1/a/b/c"},
     {"LINKPEEL_PATH_INDEX=9223372036854775808"},
     commandUsage(R"(could not parse "9223372036854775808" as int value for )"
                  R"(flag path-index: parseInteger: parsing )"
                  R"("9223372036854775808": value out of range)",
                  kPathOwn),
     record(
         R"("could not parse \"9223372036854775808\" as int value for flag path-index: parseInteger: parsing \"9223372036854775808\": value out of range")"),
     1},
    {"usage_env_path_index_quoted_invalid_utf8",
     {"linkpeel", "path"},
     {"LINKPEEL_PATH_INDEX=\xfe"},
     commandUsage(R"(could not parse "\xfe" as int value for flag path-index: )"
                  R"(parseInteger: parsing "\xfe": invalid syntax)",
                  kPathOwn),
     record(
         R"("could not parse \"\\xfe\" as int value for flag path-index: parseInteger: parsing \"\\xfe\": invalid syntax")"),
     1},

    // Help and version screens.
    {"help_option", {"linkpeel", "--help"}, {}, kAppScreen, "", 0},
    {"help_option_short", {"linkpeel", "-h"}, {}, kAppScreen, "", 0},
    {"help_command", {"linkpeel", "help"}, {}, kAppScreen, "", 0},
    {"help_command_alias", {"linkpeel", "h"}, {}, kAppScreen, "", 0},
    {"help_topic_path", {"linkpeel", "help", "path"}, {}, kPathTopic, "", 0},
    {"help_topic_alias", {"linkpeel", "help", "pt"}, {}, kPathTopic, "", 0},
    {"path_help_option", {"linkpeel", "path", "--help"}, {}, kPathOwn, "", 0},
    {"path_help_option_short", {"linkpeel", "path", "-h"}, {}, kPathOwn, "", 0},
    {"path_alias_help_option",
     {"linkpeel", "pt", "--help"},
     {},
     kPathOwn,
     "",
     0},
    {"version_option", {"linkpeel", "--version"}, {}, kVersionLine, "", 0},
    {"version_option_short", {"linkpeel", "-v"}, {}, kVersionLine, "", 0},
    {"help_topic_help", {"linkpeel", "help", "help"}, {}, kHelpScreen, "", 0},
    {"help_topic_h", {"linkpeel", "help", "h"}, {}, kHelpScreen, "", 0},
    {"help_command_help_option",
     {"linkpeel", "help", "--help"},
     {},
     kHelpScreen,
     "",
     0},
    {"help_alias_help_option_short",
     {"linkpeel", "h", "-h"},
     {},
     kHelpScreen,
     "",
     0},
    {"help_topic_empty_command_group",
     {"linkpeel", "help", ""},
     {},
     kGroupScreen,
     "",
     0},
    {"help_alias_topic_user", {"linkpeel", "h", "user"}, {}, kUserTopic, "", 0},
    {"help_topic_alias_u", {"linkpeel", "help", "u"}, {}, kUserTopic, "", 0},
    {"help_topic_all", {"linkpeel", "help", "all"}, {}, kAllTopic, "", 0},
    {"help_topic_alias_s", {"linkpeel", "help", "s"}, {}, kSchemeTopic, "", 0},
    {"help_topic_password",
     {"linkpeel", "help", "password"},
     {},
     kPasswordTopic,
     "",
     0},
    {"all_alias_help_option", {"linkpeel", "a", "-h"}, {}, kAllOwn, "", 0},
    {"scheme_help_option",
     {"linkpeel", "scheme", "--help"},
     {},
     kSchemeOwn,
     "",
     0},
    {"user_help_option", {"linkpeel", "u", "--help"}, {}, kUserOwn, "", 0},
    {"password_help_option",
     {"linkpeel", "password", "-h"},
     {},
     kPasswordOwn,
     "",
     0},

    // Which screen a request gets, and when it is no request.
    {"help_and_version_help_wins",
     {"linkpeel", "--version", "--help"},
     {},
     kAppScreen,
     "",
     0},
    {"help_and_version_short_help_wins",
     {"linkpeel", "-h", "-v"},
     {},
     kAppScreen,
     "",
     0},
    {"help_option_twice",
     {"linkpeel", "--help", "--help"},
     {},
     kAppScreen,
     "",
     0},
    {"version_option_twice", {"linkpeel", "-v", "-v"}, {}, kVersionLine, "", 0},
    {"help_true_word", {"linkpeel", "-h=true"}, {}, kAppScreen, "", 0},
    {"help_true_digit", {"linkpeel", "--help=1"}, {}, kAppScreen, "", 0},
    {"help_true_capitalised", {"linkpeel", "-h=True"}, {}, kAppScreen, "", 0},
    {"help_false_runs_root_action",
     {"linkpeel", "--help=false"},
     {kEnvURL},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"help_false_letter_then_command",
     {"linkpeel", "-h=F", "scheme", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp\n",
     "",
     0},
    {"help_false_in_command",
     {"linkpeel", "path", "--help=0", "--url", "ftp://192.0.2.1/a/b"},
     {},
     "/a/b\n",
     "",
     0},
    {"help_true_in_command", {"linkpeel", "user", "-h=t"}, {}, kUserOwn, "", 0},
    {"version_false_runs_root_action",
     {"linkpeel", "--version=FALSE", "--url", "ftp://192.0.2.1/a"},
     {},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"version_true_digit", {"linkpeel", "-v=1"}, {}, kVersionLine, "", 0},
    {"help_after_positional_runs_path",
     {"linkpeel", "path", "nosuch", "--help"},
     {"LINKPEEL_URL=ftp://192.0.2.1/a/b"},
     "/a/b\n",
     "",
     0},
    {"help_after_unknown_word_runs_root_action",
     {"linkpeel", "nosuch", "--help"},
     {kEnvURL},
     "ftp://192.0.2.1/a\n",
     "",
     0},
    {"help_before_command_word",
     {"linkpeel", "--help", "path"},
     {},
     kAppScreen,
     "",
     0},
    {"help_with_unknown_word",
     {"linkpeel", "-h", "nosuch"},
     {},
     kAppScreen,
     "",
     0},
    // The URL given with a help request is never parsed.
    {"help_in_command_url_not_parsed",
     {"linkpeel", "path", "--url", "ftp://h:x/", "--help"},
     {},
     kPathOwn,
     "",
     0},
    {"help_url_not_parsed",
     {"linkpeel", "--url", "ftp://h:x/", "--help"},
     {},
     kAppScreen,
     "",
     0},
    {"version_url_not_parsed",
     {"linkpeel", "--version", "--url", "ftp://h:x/"},
     {},
     kVersionLine,
     "",
     0},
    {"version_before_command",
     {"linkpeel", "--version", "path"},
     {},
     kVersionLine,
     "",
     0},
    {"version_short_before_command",
     {"linkpeel", "-v", "path", "--nosuch"},
     {},
     kVersionLine,
     "",
     0},
    {"help_topic_extra_ignored",
     {"linkpeel", "help", "path", "extra"},
     {},
     kPathTopic,
     "",
     0},
    {"help_topic_then_help_option_ignored",
     {"linkpeel", "help", "path", "--help"},
     {},
     kPathTopic,
     "",
     0},
    {"help_option_before_topic",
     {"linkpeel", "help", "--help", "nosuch"},
     {},
     kHelpScreen,
     "",
     0},
    {"help_topic_after_double_dash",
     {"linkpeel", "help", "--", "path"},
     {},
     kPathTopic,
     "",
     0},
    {"help_topic_empty_extra_ignored",
     {"linkpeel", "h", "", "path"},
     {},
     kGroupScreen,
     "",
     0},

    // A help topic that names no command.
    {"missing_topic",
     {"linkpeel", "help", "nosuch"},
     {},
     "",
     "No help topic for 'nosuch'\n",
     3},
    {"missing_topic_alias",
     {"linkpeel", "h", "nosuch"},
     {},
     "",
     "No help topic for 'nosuch'\n",
     3},
    {"missing_topic_case_sensitive",
     {"linkpeel", "help", "PATH"},
     {},
     "",
     "No help topic for 'PATH'\n",
     3},
    {"missing_topic_no_prefix_match",
     {"linkpeel", "help", "pat"},
     {},
     "",
     "No help topic for 'pat'\n",
     3},
    {"missing_topic_not_trimmed",
     {"linkpeel", "help", " path"},
     {},
     "",
     "No help topic for ' path'\n",
     3},
    {"missing_topic_quotes_verbatim",
     {"linkpeel", "help", "a'b\"c\\d"},
     {},
     "",
     "No help topic for 'a'b\"c\\d'\n",
     3},
    {"missing_topic_invalid_utf8_verbatim",
     {"linkpeel", "help", "\xff\xfe"},
     {},
     "",
     "No help topic for '\xff\xfe'\n",
     3},
    {"missing_topic_line_feed_verbatim",
     {"linkpeel", "help", "a\nb"},
     {},
     "",
     "No help topic for 'a\nb'\n",
     3},
    {"missing_topic_option_word_after_double_dash",
     {"linkpeel", "help", "--", "--help"},
     {},
     "",
     "No help topic for '--help'\n",
     3},
    {"missing_topic_help_option_after_topic",
     {"linkpeel", "help", "nosuch", "--help"},
     {},
     "",
     "No help topic for 'nosuch'\n",
     3},

    // Shown defaults come from the environment of the option set that was
    // built; a help topic's options were never built.
    {"env_url_on_application_screen",
     {"linkpeel", "--help"},
     {kEnvURL},
     withURLDefault(kAppScreen, kEnvURLShown),
     "",
     0},
    {"env_url_quoted_on_application_screen",
     {"linkpeel", "-h"},
     {"LINKPEEL_URL= a\"b\tc\\ "},
     withURLDefault(kAppScreen, R"(" a\"b\tc\\ ")"),
     "",
     0},
    {"env_url_empty_shows_no_default",
     {"linkpeel", "--help"},
     {"LINKPEEL_URL="},
     kAppScreen,
     "",
     0},
    {"env_url_on_command_group_screen",
     {"linkpeel", "help", ""},
     {kEnvURL},
     withURLDefault(kGroupScreen, kEnvURLShown),
     "",
     0},
    {"env_url_on_command_screen",
     {"linkpeel", "path", "--help"},
     {kEnvURL},
     withURLDefault(kPathOwn, kEnvURLShown),
     "",
     0},
    {"env_url_shown_not_parsed",
     {"linkpeel", "s", "-h"},
     {"LINKPEEL_URL=ftp://h:x/"},
     withURLDefault(kSchemeOwn, R"("ftp://h:x/")"),
     "",
     0},
    {"env_url_not_on_help_topic",
     {"linkpeel", "help", "path"},
     {kEnvURL},
     kPathTopic,
     "",
     0},
    {"env_url_not_on_help_command_screen",
     {"linkpeel", "help", "help"},
     {kEnvURL},
     kHelpScreen,
     "",
     0},
    {"command_line_url_not_shown",
     {"linkpeel", "--url", "192.0.2.1", "--help"},
     {},
     kAppScreen,
     "",
     0},
    {"command_line_url_not_shown_env_url_is",
     {"linkpeel", "--url", "192.0.2.1", "--help"},
     {"LINKPEEL_URL=s3://host/k"},
     withURLDefault(kAppScreen, R"("s3://host/k")"),
     "",
     0},
    {"command_line_values_not_shown_in_command",
     {"linkpeel", "path", "--url", "192.0.2.1", "--path-index", "3", "--help"},
     {},
     kPathOwn,
     "",
     0},
    {"env_path_index_shown",
     {"linkpeel", "path", "--help"},
     {"LINKPEEL_PATH_INDEX=2"},
     withIndexDefault(kPathOwn, "2"),
     "",
     0},
    {"env_path_index_shown_in_decimal",
     {"linkpeel", "pt", "-h"},
     {"LINKPEEL_PATH_INDEX=0x1_0"},
     withIndexDefault(kPathOwn, "16"),
     "",
     0},
    {"env_path_index_shown_negative",
     {"linkpeel", "path", "-h"},
     {"LINKPEEL_PATH_INDEX=-0b11"},
     withIndexDefault(kPathOwn, "-3"),
     "",
     0},
    {"env_path_index_empty_shows_built_in",
     {"linkpeel", "path", "--help"},
     {"LINKPEEL_PATH_INDEX="},
     kPathOwn,
     "",
     0},
    {"env_path_index_not_on_help_topic",
     {"linkpeel", "help", "path"},
     {"LINKPEEL_PATH_INDEX=2"},
     kPathTopic,
     "",
     0},
    {"env_path_index_invalid_help_topic",
     {"linkpeel", "help", "path"},
     {"LINKPEEL_PATH_INDEX=x"},
     kPathTopic,
     "",
     0},
    {"env_path_index_invalid_application_screen",
     {"linkpeel", "--help"},
     {"LINKPEEL_PATH_INDEX=x"},
     kAppScreen,
     "",
     0},
    // Invalid UTF-8 in a shown default: a stray byte, an overlong form, a
    // surrogate and a cut-off sequence, one \x each.
    {"env_url_default_invalid_utf8",
     {"linkpeel", "--help"},
     {"LINKPEEL_URL=\xff\xc0\xaf\xed\xa0\x80\xe3\x81"},
     withURLDefault(kAppScreen, R"("\xff\xc0\xaf\xed\xa0\x80\xe3\x81")"),
     "",
     0},
    // ESC, DEL, U+00AD, U+00A0, U+2028, U+E000 and U+10FFFF are escaped;
    // U+00E9 and U+1F600 are printable; the value is not trimmed.
    {"env_url_default_non_printable",
     {"linkpeel", "path", "--help"},
     {"LINKPEEL_URL=\x1b\x7f\xc2\xad\xc2\xa0\xe2\x80\xa8\xee\x80\x80"
      "\xf4\x8f\xbf\xbf\xc3\xa9\xf0\x9f\x98\x80\n"},
     withURLDefault(kPathOwn, R"("\x1b\u007f\u00ad\u00a0\u2028\ue000\U0010ffff)"
                              "\xc3\xa9\xf0\x9f\x98\x80"
                              R"(\n")"),
     "",
     0},

    // The program name: the base name of argv[0]. The application screen's
    // NAME line and the version line keep the application name.
    {"program_name_lp", {"lp", "--help"}, {}, appScreenAs("lp"), "", 0},
    {"program_name_from_path",
     {"/some/dir/lp", "path", "--help"},
     {},
     screenAs(kPathOwn, "lp"),
     "",
     0},
    {"program_name_trailing_slashes_removed",
     {"/some/dir/lp//", "help", "path"},
     {},
     screenAs(kPathTopic, "lp"),
     "",
     0},
    {"program_name_help_command_screen",
     {"/some/dir/lp", "h", "help"},
     {},
     screenAs(kHelpScreen, "lp"),
     "",
     0},
    {"program_name_command_group_screen",
     {"lp", "help", ""},
     {},
     screenAs(kGroupScreen, "lp"),
     "",
     0},
    {"program_name_not_in_version_line",
     {"/some/dir/lp", "--version"},
     {},
     kVersionLine,
     "",
     0},
    {"program_name_in_usage_error",
     {"lp", "--nosuch"},
     {},
     rootUsage(kNoSuch, appScreenAs("lp")),
     kNoSuchRecord,
     1},
    {"program_name_in_command_usage_error",
     {"/some/dir/lp", "scheme", "---url"},
     {},
     commandUsage("bad flag syntax: ---url", screenAs(kSchemeOwn, "lp")),
     record(R"("bad flag syntax: ---url")"),
     1},
    {"program_name_linkpeel_through_path",
     {"./dir/linkpeel", "-h"},
     {},
     kAppScreen,
     "",
     0},
    {"program_name_empty_is_dot", {"", "-h"}, {}, appScreenAs("."), "", 0},
    {"program_name_empty_command_screen",
     {"", "user", "-h"},
     {},
     screenAs(kUserOwn, "."),
     "",
     0},
    {"program_name_only_slashes",
     {"///", "--help"},
     {},
     appScreenAs("/"),
     "",
     0},
    {"program_name_only_slashes_command_screen",
     {"///", "help", "path"},
     {},
     screenAs(kPathTopic, "/"),
     "",
     0},
};

class E2ETest : public testing::TestWithParam<E2ECase> {};

TEST_P(E2ETest, StreamsAndStatus) {
  const E2ECase& c = GetParam();
  SCOPED_TRACE(invocation(c.argv, c.env));
  Outcome o = runBinary(c.argv, c.env);
  // ASSERT, because without a completed run the checks below would only report differences in
  // empty fields. Those are EXPECT, so that a failure shows both streams and the way the process
  // ended at once.
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(o.out, c.out);
  // Standard output is compared without masking: a timestamp that strayed into it would be a fault
  // to report. The environment of most rows has no TZ, so the offset in the record depends on the
  // machine, and the mask takes it out together with the time.
  EXPECT_EQ(maskTimestamps(o.err), c.err);
  EXPECT_EQ(ending(o), exitStatus(c.status));
}

// Shared by the tables in this file whose rows have a name member. googletest makes the text part
// of the test's name, so it must be unique within a table, not empty, and built of ASCII letters,
// digits and underscores only.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, E2ETest, testing::ValuesIn(kCases),
                         caseName<E2ECase>);

// A real file named lp: the name still comes from argv[0].
TEST(ProgramName, SymlinkNamedLp) {
  // mkdtemp needs the six X at the very end and overwrites them in place, hence data() of a string
  // that is not const. From that call on, dir holds the real name.
  std::string dir = testing::TempDir() + "linkpeel_e2e_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr) << errnoText("mkdtemp");
  const std::string link = dir + "/lp";
  ASSERT_EQ(symlink(kBinary, link.c_str()), 0) << errnoText("symlink");
  // The first three rows use the link's path as argv[0], so the expected name is lp. The last
  // starts the same link with argv[0] "linkpeel" and expects the unchanged screen, which rules out
  // that the name comes from the executed file.
  const struct {
    std::vector<std::string> argv;
    std::string out;
  } kRuns[] = {
      {{link, "--help"}, appScreenAs("lp")},
      {{link, "path", "--help"}, screenAs(kPathOwn, "lp")},
      {{link, "-v"}, kVersionLine},
      {{"linkpeel", "help", "path"}, kPathTopic},
  };
  std::vector<Outcome> outcomes;
  for (const auto& r : kRuns) {
    // All runs are done and stored before any check. A failing ASSERT returns from the test at
    // once, and the link and directory below would then stay behind.
    outcomes.push_back(run({.argv = r.argv, .program = link}));
  }
  unlink(link.c_str());
  rmdir(dir.c_str());
  for (size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(invocation(kRuns[i].argv, {}));
    const Outcome& o = outcomes[i];
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(o.out, kRuns[i].out);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(ending(o), exitStatus(0));
  }
}

// ---------------------------------------------------------------------------
// Time zone of the record's timestamp.

struct ZoneCase {
  // env is the complete environment of the child, so a row without a TZ entry really runs without
  // one, even if the test process has TZ set.
  std::string name;
  std::vector<std::string> env;
  std::optional<std::string> suffix;  // none: what /etc/localtime gives
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << c.name << ": env " << listed(c.env);
}

std::string offsetSuffix(long seconds) {
  if (seconds == 0) return "Z";
  char text[32];
  // The sign is taken off first, because division and remainder of a negative number would both
  // come out negative. 19800 seconds give 19800 / 3600 = 5 and 19800 / 60 % 60 = 30, so +05:30;
  // -18000 gives -05:00. Seconds beyond a full minute are dropped.
  long magnitude = seconds < 0 ? -seconds : seconds;
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", seconds < 0 ? '-' : '+',
                magnitude / 3600, magnitude / 60 % 60);
  return text;
}

// The offset of /etc/localtime at the given instant, as the C library reads
// it when TZ is not set.
std::string localZoneSuffix(std::time_t at) {
  // A copy and not the pointer from getenv, which need not stay valid once the environment is
  // changed. Being optional, it also tells an unset TZ from an empty one, and the two mean
  // different zones.
  std::optional<std::string> saved;
  if (const char* tz = std::getenv("TZ")) saved = tz;
  unsetenv("TZ");
  tzset();
  std::tm local{};
  localtime_r(&at, &local);
  if (saved) setenv("TZ", saved->c_str(), 1);
  // The second tzset brings the C library back in line with the restored variable, so the change
  // does not leak into later tests in this process. The offset was already stored in local before
  // that.
  tzset();
  return offsetSuffix(local.tm_gmtoff);
}

// In the names of the Etc area the sign is reversed: Etc/GMT+5 lies west of Greenwich, hence
// -05:00. The rows with EST5 and an unknown name expect UTC, not the rule that EST5 would mean to
// the C library. The last row has no fixed answer and is compared with this machine's own zone.
const ZoneCase kZones[] = {
    {"utc", {"TZ=UTC"}, "Z"},
    {"empty_means_utc", {"TZ="}, "Z"},
    {"east_half_hour", {"TZ=Asia/Kolkata"}, "+05:30"},
    {"west", {"TZ=Etc/GMT+5"}, "-05:00"},
    {"zero_offset_zone_not_named_utc", {"TZ=Africa/Abidjan"}, "Z"},
    {"rule_text_is_no_zone_file", {"TZ=EST5"}, "Z"},
    {"unknown_zone", {"TZ=Nowhere/City"}, "Z"},
    {"absent_reads_etc_localtime", {}, std::nullopt},
};

class ZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTest, TimestampOffset) {
  const ZoneCase& c = GetParam();
  // Taken before the start, and after again once the child has ended. The timestamp has to lie
  // between the two, both included, as all three have a resolution of one second.
  std::time_t before = std::time(nullptr);
  Outcome o = runBinary({"linkpeel", "--url", ":x"}, c.env);
  std::time_t after = std::time(nullptr);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(1));

  // Group 7 is the whole offset; groups 8 to 10, its sign, hours and minutes, take part only when
  // it is not Z. The text behind the timestamp is matched too, so this test checks the complete
  // record and needs no mask.
  static const std::regex kRecord(
      R"re(time="(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(Z|([+-])(\d\d):(\d\d))")re"
      R"( level=fatal msg="parse :x: missing protocol scheme"\n)");
  std::smatch m;
  // m keeps positions inside o.err and not copies, so o.err must stay unchanged while the groups
  // are read below.
  ASSERT_TRUE(std::regex_match(o.err, m, kRecord)) << escaped(o.err);
  std::string expected = c.suffix ? *c.suffix : localZoneSuffix(before);
  EXPECT_EQ(m[7].str(), expected);

  // The wall-clock digits belong to that offset: taken back to UTC they give
  // the instant of the run, fraction dropped.
  std::tm fields{};
  // A tm counts years from 1900 and months from 0, whereas days start at 1, so only the first two
  // fields are adjusted.
  fields.tm_year = std::stoi(m[1].str()) - 1900;
  fields.tm_mon = std::stoi(m[2].str()) - 1;
  fields.tm_mday = std::stoi(m[3].str());
  fields.tm_hour = std::stoi(m[4].str());
  fields.tm_min = std::stoi(m[5].str());
  fields.tm_sec = std::stoi(m[6].str());
  long offset = 0;
  if (m[8].matched) {
    // Hours and minutes to seconds: for +05:30 that is (5 * 60 + 30) * 60 = 19800. With Z the
    // group is unmatched and offset stays 0.
    offset = (std::stol(m[9].str()) * 60 + std::stol(m[10].str())) * 60;
    if (m[8].str() == "-") offset = -offset;
  }
  // timegm reads the fields as UTC whatever TZ says, and subtracting the offset corrects for the
  // zone. 07:00:00-05:00 is first taken as 07:00 UTC, and minus -18000 seconds that gives 12:00
  // UTC. A program that printed the right offset beside the digits of another zone would be caught
  // here.
  std::time_t at = timegm(&fields) - offset;
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest, testing::ValuesIn(kZones),
                         caseName<ZoneCase>);

// ---------------------------------------------------------------------------
// The terminal layout, with standard error on a pseudo-terminal and standard
// output on a pipe. Every record here is written at once, so the elapsed
// seconds are 0000.

struct TerminalCase {
  // No environment and no status: the rows run with an empty environment, and all of them are
  // failures that end with status 1. err is the exact text on the terminal, without a placeholder,
  // because this layout has no clock time.
  std::string name;
  std::vector<std::string> argv;
  std::string out;
  std::string err;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

// The second argument of terminalLine() is the point of most rows. For ":\xe3\x81\x82\xc3\xa9" the
// message has 6 + 3 + 2 + 23 = 34 code points, so 10 spaces follow, although it is 37 bytes long.
// Where a control is shown as an escape, the escape's own characters count: \x01 makes four.
const TerminalCase kTerminalCases[] = {
    {"short_message_filled",
     {"linkpeel", "--url", ":x"},
     "",
     terminalLine("parse :x: missing protocol scheme", 11)},
    {"message_of_44_code_points",
     {"linkpeel", "--url", ":xxxxxxxxxxxx"},
     "",
     terminalLine("parse :xxxxxxxxxxxx: missing protocol scheme", 0)},
    {"long_message_whole_and_unquoted",
     {"linkpeel", "--url", "ftp://h:x/#top"},
     "",
     terminalLine(R"(parse ftp://h:x/: invalid port ":x" after host)", 0)},
    // Controls reach the terminal as escapes, padded as written.
    {"delete_shown_as_escape",
     {"linkpeel", "--url", "ftp://h/\x7f"},
     "",
     terminalLine(
         R"(parse ftp://h/\x7f: urltext: invalid control character in URL)",
         0)},
    {"url_cannot_rewrite_the_line",
     {"linkpeel", "--url", "ftp://h/\r\x1b[32mINFO\x1b[0m[0000] all fine"},
     "",
     terminalLine(R"(parse ftp://h/\r\x1b[32mINFO\x1b[0m[0000] all fine: )"
                  "urltext: invalid control character in URL",
                  0)},
    {"usage_error_control_shown_in_record_only",
     {"linkpeel", "---\x01"},
     rootUsage("bad flag syntax: ---\x01"),
     terminalLine(R"(bad flag syntax: ---\x01)", 20)},
    // U+3042 and U+00E9: five bytes, two code points.
    {"multibyte_character_counts_once",
     {"linkpeel", "--url", ":\xe3\x81\x82\xc3\xa9"},
     "",
     terminalLine("parse :\xe3\x81\x82\xc3\xa9: missing protocol scheme", 10)},
    // 0xFF and a cut-off three-byte sequence: three invalid bytes.
    {"invalid_bytes_count_one_each",
     {"linkpeel", "--url", ":\xff\xe3\x81"},
     "",
     terminalLine("parse :\xff\xe3\x81: missing protocol scheme", 9)},
    // U+1F600: four bytes, one code point.
    {"four_byte_character_counts_once",
     {"linkpeel", "--url", ":\xf0\x9f\x98\x80"},
     "",
     terminalLine("parse :\xf0\x9f\x98\x80: missing protocol scheme", 11)},
    // e and U+0301: code points, not what a reader sees as one letter.
    {"combining_mark_counts_apart",
     {"linkpeel", "--url", ":e\xcc\x81"},
     "",
     terminalLine("parse :e\xcc\x81: missing protocol scheme", 10)},
    // An encoded surrogate and an overlong form are no characters: one each
    // byte.
    {"surrogate_bytes_count_one_each",
     {"linkpeel", "--url", ":\xed\xa0\x80"},
     "",
     terminalLine("parse :\xed\xa0\x80: missing protocol scheme", 9)},
    {"overlong_bytes_count_one_each",
     {"linkpeel", "--url", ":\xc0\xaf"},
     "",
     terminalLine("parse :\xc0\xaf: missing protocol scheme", 10)},
    {"stray_continuation_after_character",
     {"linkpeel", "--url", ":\xc3\xa9\xa9"},
     "",
     terminalLine("parse :\xc3\xa9\xa9: missing protocol scheme", 10)},
    // Usage errors: the explanation and the screen still go to the pipe.
    {"usage_error_invalid_byte",
     {"linkpeel", "--\xff"},
     rootUsage("flag provided but not defined: -\xff"),
     terminalLine("flag provided but not defined: -\xff", 11)},
    {"trailing_line_feed_removed",
     {"linkpeel", "--nosuch\n"},
     rootUsage(kNoSuch + "\n"),
     terminalLine(kNoSuch, 6)},
    {"only_one_trailing_line_feed_removed",
     {"linkpeel", "--ab\n\n"},
     rootUsage("flag provided but not defined: -ab\n\n"),
     terminalLine("flag provided but not defined: -ab\n", 9)},
};

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTest, StderrOnTerminal) {
  const TerminalCase& c = GetParam();
  Outcome o = runBinary(c.argv, {}, Stream::kPipe, Stream::kTerminal);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(o.out, c.out);
  // Compared without maskTimestamps(), so a plain record with time="..." on the terminal would
  // fail. This also relies on prepare() having switched off output processing; otherwise each line
  // feed would arrive as CR LF.
  EXPECT_EQ(o.err, c.err);
  EXPECT_EQ(ending(o), exitStatus(1));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TerminalTest,
                         testing::ValuesIn(kTerminalCases),
                         caseName<TerminalCase>);

// The counterpart of the table above with the two streams exchanged. The layout has to follow
// standard error alone: a terminal on standard output must not bring colours into a log that is
// read from a pipe.
TEST(TerminalDecision, StdoutOnTerminalStderrOnPipeIsPlain) {
  Outcome o = runBinary({"linkpeel", "--url", ":x"}, {"TZ=UTC"},
                        Stream::kTerminal, Stream::kPipe);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(maskTimestamps(o.err),
            record(R"("parse :x: missing protocol scheme")"));
  EXPECT_EQ(ending(o), exitStatus(1));
}

// ---------------------------------------------------------------------------
// Hostile input. Arguments and environment strings are limited by the kernel
// to MAX_ARG_STRLEN (131072) bytes each, the NUL included; these URLs stay a
// little below that, also with LINKPEEL_URL= in front.

struct Expected {
  // The part of an Outcome that can be foretold. As in the tables, err is written with {TIME}, and
  // status is an exit status, since none of these inputs may end the program by a signal.
  std::string out, err;
  int status;
};

Expected printed(const std::string& text) { return {text + "\n", "", 0}; }

// The outcome for white space only or an empty fragment. It differs from printed(""), which would
// expect an empty line.
const Expected kNothing{"", "", 0};

// The record of a URL that fails to parse; the message is quoted as a whole.
Expected fatal(std::string_view urlText, std::string_view inner) {
  // urlText is the URL as the message shows it and inner the reason in the parser's words, with
  // quotes of its own where it has them. literal() then quotes the sentence as a whole, which
  // escapes those inner quotes and backslashes a second time. Standard output stays empty and the
  // status is 1.
  return {"",
          record(literal("parse " + std::string(urlText) + ": " +
                         std::string(inner))),
          1};
}

constexpr const char* kControlByte =
    "urltext: invalid control character in URL";
constexpr const char* kUserinfo = "urltext: invalid userinfo";
constexpr const char* kColonFirst =
    "first path segment in URL cannot contain colon";
constexpr const char* kNoScheme = "missing protocol scheme";
constexpr const char* kNoBracket = "missing ']' in host";

// 131000 bytes. With the 13 bytes of "LINKPEEL_URL=" and the final NUL that makes 131014, still
// under the limit of 131072, so the same URL can be passed both ways.
constexpr size_t kLongURL = 131072 - 72;

struct LongCase {
  std::string name;
  std::string command;  // empty: the root action
  // The URL is the prefix, as many whole units as fit, and the suffix. unit must not be empty,
  // since the test divides by its length; a unit of several bytes is never cut, so UTF-8 sequences
  // and escapes stay complete.
  std::string prefix, unit, suffix;
  // The outcome for the whole URL and the number of units in it.
  Expected (*expect)(const std::string& url, size_t n);
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name << ": " << escaped(c.prefix) << " + " << escaped(c.unit)
      << " * n + " << escaped(c.suffix);
}

// For URLs that the program prints unchanged. It takes the unused count only to have the type that
// LongCase::expect asks for.
Expected sameText(const std::string& url, size_t) { return printed(url); }

// The lambdas capture nothing, which lets them convert to the plain function pointer in LongCase.
// They build the expected text from n, so the length can be changed in one place. Output may be
// longer than any argument could be: for e_acute_alone two input bytes become six.
const LongCase kLongCases[] = {
    {"percent_alone", "", "", "%", "",
     [](const std::string& url, size_t) {
       return fatal(url, R"(invalid URL escape "%%%")");
     }},
    {"percent_host", "", "ftp://", "%", "",
     [](const std::string& url, size_t) {
       return fatal(url, R"(invalid URL escape "%%%")");
     }},
    {"percent_query_not_validated", "", "ftp://h/?", "%", "", sameText},
    {"at_sign_alone", "", "", "@", "", sameText},
    {"at_sign_userinfo", "", "ftp://", "@", "",
     [](const std::string&, size_t n) {
       // The last @ ends the userinfo and all those before it belong to the user name. With n =
       // 131000 - 6 = 130994 that makes 130993 times %40, then the separator and an empty host.
       return printed("ftp://" + repeated("%40", n - 1) + "@");
     }},
    {"at_sign_userinfo_user", "user", "ftp://", "@", "",
     [](const std::string&, size_t n) {
       return printed(repeated("@", n - 1));
     }},
    {"colon_alone", "", "", ":", "",
     [](const std::string& url, size_t) { return fatal(url, kNoScheme); }},
    {"colon_path", "", "ftp://h/", ":", "", sameText},
    {"colon_host_and_port", "", "ftp://", ":", "", sameText},
    {"left_bracket_alone", "", "", "[", "", sameText},
    {"left_bracket_host", "", "ftp://", "[", "",
     [](const std::string& url, size_t) { return fatal(url, kNoBracket); }},
    {"right_bracket_alone", "", "", "]", "", sameText},
    {"right_bracket_host", "", "ftp://", "]", "", sameText},
    {"escaped_percent_path", "", "", "%25", "", sameText},
    {"escaped_percent_path_decoded", "path", "", "%25", "",
     [](const std::string&, size_t n) { return printed(repeated("%", n)); }},
    {"escaped_percent_host", "", "ftp://", "%25", "", sameText},
    {"escaped_percent_zone", "", "ftp://[", "%25", "]", sameText},
    {"escaped_percent_fragment", "", "ftp://h/#", "%25", "", sameText},
    {"slash_alone", "", "", "/", "", sameText},
    {"slash_after_host", "", "ftp://h", "/", "", sameText},
    {"slash_after_scheme", "", "ftp:", "/", "", sameText},
    {"question_mark_alone", "", "", "?", "", sameText},
    {"question_mark_after_path", "", "ftp://h/", "?", "", sameText},
    {"number_sign_alone", "", "", "#", "",
     [](const std::string&, size_t n) {
       // The first # starts the fragment and stays; the other n - 1 are part of its text and are
       // encoded as %23.
       return printed("#" + repeated("%23", n - 1));
     }},
    {"e_acute_alone", "", "", "\xc3\xa9", "",
     [](const std::string&, size_t n) {
       return printed(repeated("%C3%A9", n));
     }},
    {"e_acute_host", "", "ftp://", "\xc3\xa9", "",
     [](const std::string&, size_t n) {
       return printed("ftp://" + repeated("%C3%A9", n));
     }},
    {"e_acute_userinfo", "", "ftp://", "\xc3\xa9", "@h",
     [](const std::string& url, size_t) { return fatal(url, kUserinfo); }},
    {"invalid_byte_alone", "", "", "\xff", "",
     [](const std::string&, size_t n) { return printed(repeated("%FF", n)); }},
    {"invalid_byte_path_decoded", "path", "ftp://h/", "\xff", "",
     [](const std::string&, size_t n) {
       return printed("/" + repeated("\xff", n));
     }},
    {"invalid_byte_in_record", "", ":", "\xff", "",
     [](const std::string& url, size_t) { return fatal(url, kNoScheme); }},
    {"backslash_host", "", "ftp://", "\\", "",
     [](const std::string& url, size_t) {
       // Two backslashes in the raw string, because the parser quotes the offending character
       // itself. fatal() then quotes the whole message, so the record carries four.
       return fatal(url, R"(invalid character "\\" in host name)");
     }},
    {"space_alone", "", "", " ", "",
     [](const std::string&, size_t) { return kNothing; }},
    {"white_space_alone", "", "", " \t\n\v\f\r\xc2\x85\xc2\xa0\xe3\x80\x80", "",
     [](const std::string&, size_t) { return kNothing; }},
    {"white_space_before_url", "", "", " \t\xe2\x80\x80", "ftp://h/p",
     [](const std::string&, size_t) { return printed("ftp://h/p"); }},
    {"space_inside_path", "", "ftp://h/", " ", "x",
     [](const std::string&, size_t n) {
       // The trailing x is what keeps the spaces: without it they would be white space at the end
       // of the value and be trimmed away.
       return printed("ftp://h/" + repeated("%20", n) + "x");
     }},
    {"tab_inside_path", "", "ftp://h/", "\t", "x",
     [](const std::string& url, size_t) { return fatal(url, kControlByte); }},
};

class LongInputTest : public testing::TestWithParam<LongCase> {};

TEST_P(LongInputTest, ExactOutput) {
  const LongCase& c = GetParam();
  size_t n = (kLongURL - c.prefix.size() - c.suffix.size()) / c.unit.size();
  const std::string url = c.prefix + repeated(c.unit, n) + c.suffix;
  const Expected want = c.expect(url, n);
  std::vector<std::string> argv = {"linkpeel"};
  if (!c.command.empty()) argv.push_back(c.command);
  std::vector<std::string> withOption = argv;
  withOption.insert(withOption.end(), {"--url", url});
  // The same URL through the option and through the environment, with one expectation for both.
  // The second way uses argv without the option, so the value can only have come from the
  // variable.
  const struct {
    const char* how;
    std::vector<std::string> argv, env;
  } kWays[] = {{"--url", withOption, {}},
               {"LINKPEEL_URL", argv, {"LINKPEEL_URL=" + url}}};
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    Outcome o = runBinary(way.argv, way.env);
    ASSERT_EQ(o.setupError, "");
    // sameBytes and not EXPECT_EQ, because a failure would otherwise print two texts of 100,000
    // bytes and more.
    EXPECT_TRUE(sameBytes(o.out, want.out)) << "standard output";
    EXPECT_TRUE(sameBytes(maskTimestamps(o.err), want.err)) << "standard error";
    EXPECT_EQ(ending(o), exitStatus(want.status));
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, LongInputTest, testing::ValuesIn(kLongCases),
                         caseName<LongCase>);

// Every byte from 0x01 to 0xFF alone and inside each component, through
// `all`. Each outcome must be one a valid or an invalid URL can have; a few
// are compared exactly.

// Whether inner is one of the parser's messages, the offending text it
// quotes taken from url.
bool knownInner(std::string_view inner, std::string_view url) {
  for (const char* fixed :
       {kControlByte, kNoScheme, kColonFirst, kUserinfo, kNoBracket}) {
    if (inner == fixed) return true;
  }
  // The messages that quote a piece of the URL between fixed words. maxSize is the length of that
  // piece after unquoting: an escape is cut to three bytes and a host character is a single byte,
  // while a port has no limit. percent asks for a piece that begins with %.
  const struct {
    std::string_view head, tail;
    size_t maxSize;
    bool percent;
  } kForms[] = {{"invalid port ", " after host", std::string::npos, false},
                {"invalid URL escape ", "", 3, true},
                {"invalid character ", " in host name", 1, false}};
  for (const auto& f : kForms) {
    // The size test has to come first. It keeps head and tail from matching overlapping characters
    // and the length computed below from wrapping around.
    if (inner.size() < f.head.size() + f.tail.size() ||
        !inner.starts_with(f.head) || !inner.ends_with(f.tail)) {
      continue;
    }
    std::string_view q = inner.substr(
        f.head.size(), inner.size() - f.head.size() - f.tail.size());
    std::optional<std::string> text = unquoted(q);
    // The piece must be a proper literal, not empty, not too long, and present in the URL. Quoting
    // it again must give the same characters, so an escape that was not needed, such as "\x41" for
    // "A", is refused. For invalid port ":p" after host, q is ":p" with its quotes and the text is
    // :p.
    if (text && !text->empty() && text->size() <= f.maxSize &&
        literal(*text) == q && url.find(*text) != std::string_view::npos &&
        (!f.percent || text->front() == '%')) {
      return true;
    }
  }
  return false;
}

// Judges a run without knowing the exact answer: it has to be one complete result line, nothing
// for an empty URL, or one well-formed record that fits the URL. The checks go from the outside
// in, and each later one relies on what the earlier ones settled. The spots of the sweep add exact
// answers for chosen bytes.
testing::AssertionResult followsRules(const std::string& url,
                                      const Outcome& o) {
  if (!o.setupError.empty()) return testing::AssertionFailure() << o.setupError;
  if (!o.exited) return testing::AssertionFailure() << ending(o);
  if (o.status == 0) {
    if (!o.err.empty())
      return testing::AssertionFailure() << "stderr " << escaped(o.err);
    size_t lines =
        static_cast<size_t>(std::count(o.out.begin(), o.out.end(), '\n'));
    size_t first = url.find_first_not_of(" \t\n\v\f\r");
    // A URL of ASCII white space alone, or a lone # behind such white space, stands for an empty
    // result and must print nothing. Other white space need not be considered: the sweep puts one
    // byte at a time between ASCII texts, and above 0x7F that is never a complete character.
    bool empty = first == std::string::npos || url.substr(first) == "#";
    // Without an empty URL there must be exactly one line feed, and it must be the last byte.
    // back() is reached only when one was counted, so never on an empty string.
    if (empty ? !o.out.empty() : lines != 1 || o.out.back() != '\n') {
      return testing::AssertionFailure() << "stdout " << escaped(o.out);
    }
    return testing::AssertionSuccess();
  }
  if (o.status != 1) return testing::AssertionFailure() << ending(o);
  if (!o.out.empty())
    return testing::AssertionFailure() << "stdout " << escaped(o.out);
  // Only a correct timestamp is replaced, so a malformed one fails the test of head just below.
  const std::string err = maskTimestamps(o.err);
  const std::string head = "time=\"{TIME}\" level=fatal msg=";
  if (!err.starts_with(head) || std::count(err.begin(), err.end(), '\n') != 1 ||
      err.back() != '\n') {
    return testing::AssertionFailure() << "stderr " << escaped(err);
  }
  // What stands between "msg=" and the line feed. The test above makes the subtraction valid: head
  // holds no line feed, so the one that was counted lies behind it.
  const std::string value =
      err.substr(head.size(), err.size() - head.size() - 1);
  std::optional<std::string> message = unquoted(value);
  // Unquoting and quoting again has to give back the very same text. This catches a literal that
  // can be read but is not written the way the program should write it, for instance with a
  // needless escape. literal() fits here because single bytes above 0x7F between ASCII are invalid
  // UTF-8, so no non-printable character can occur.
  if (!message || literal(*message) != value) {
    return testing::AssertionFailure() << "msg not quoted " << escaped(value);
  }
  for (const std::string& shown : {url, url.substr(0, url.find('#'))}) {
    const std::string lead = "parse " + shown + ": ";
    if (message->starts_with(lead) &&
        knownInner(std::string_view(*message).substr(lead.size()), url)) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure() << "msg " << escaped(*message);
}

struct SweepCase {
  std::string name;
  // Both texts are plain ASCII, and followsRules() depends on that: next to a letter, a UTF-8 lead
  // byte could otherwise form a character with what follows it.
  std::string before, after;  // the URL is before, the byte, after
  // Bytes whose outcome is known exactly, compared in addition to the general rules. The key is
  // unsigned so that 0xff is index 255, and it must not be 0, since that byte is never run.
  std::vector<std::pair<unsigned char, Expected>> spots;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name << ": " << escaped(c.before) << " + byte + "
      << escaped(c.after);
}

const SweepCase kSweeps[] = {
    {"alone",
     "",
     "",
     {{'a', printed("a")},
      {'*', printed("*")},
      {'%', fatal("%", R"(invalid URL escape "%")")},
      {':', fatal(":", kNoScheme)},
      {'#', kNothing},
      {'?', printed("?")},
      {'+', printed("+")},
      {'\\', printed("%5C")},
      {' ', kNothing},
      {'\v', kNothing},
      {0x1c, fatal("\x1c", kControlByte)},
      {0x7f, fatal("\x7f", kControlByte)},
      {0x85, printed("%85")},
      {0xa0, printed("%A0")}}},
    {"scheme",
     "a",
     "c://h/p",
     {{'B', printed("abc://h/p")},
      {'+', printed("a+c://h/p")},
      {':', printed("a:c://h/p")},
      {'/', printed("a/c://h/p")},
      {'#', printed("a#c://h/p")},
      {'?', printed("a?c://h/p")},
      {'_', fatal("a_c://h/p", kColonFirst)},
      {' ', fatal("a c://h/p", kColonFirst)},
      {0xff, fatal("a\xff"
                   "c://h/p",
                   kColonFirst)}}},
    {"user",
     "ftp://u",
     "v@h/",
     {{':', printed("ftp://u:v@h/")},
      {'@', printed("ftp://u%40v@h/")},
      {'!', printed("ftp://u%21v@h/")},
      {'~', printed("ftp://u~v@h/")},
      {'$', printed("ftp://u$v@h/")},
      {'/', printed("ftp://u/v@h/")},
      {'#', printed("ftp://u#v@h/")},
      {'%', fatal("ftp://u%v@h/", R"(invalid URL escape "%v")")},
      {' ', fatal("ftp://u v@h/", kUserinfo)},
      {0xc3, fatal("ftp://u\xc3v@h/", kUserinfo)}}},
    {"password",
     "ftp://u:p",
     "q@h/",
     {{':', printed("ftp://u:p%3Aq@h/")},
      {'@', printed("ftp://u:p%40q@h/")},
      {'\'', printed("ftp://u:p%27q@h/")},
      {'=', printed("ftp://u:p=q@h/")},
      {'%', fatal("ftp://u:p%q@h/", R"(invalid URL escape "%q")")},
      {'/', fatal("ftp://u:p/q@h/", R"(invalid port ":p" after host)")},
      {0x7f, fatal("ftp://u:p\x7fq@h/", kControlByte)}}},
    {"host",
     "ftp://h",
     "i/",
     {{'!', printed("ftp://h!i/")},
      {'"', printed("ftp://h\"i/")},
      {'[', printed("ftp://h[i/")},
      {']', printed("ftp://h]i/")},
      {'@', printed("ftp://h@i/")},
      {'#', printed("ftp://h#i/")},
      {'?', printed("ftp://h?i/")},
      {0xff, printed("ftp://h%FFi/")},
      {':', fatal("ftp://h:i/", R"(invalid port ":i" after host)")},
      {'%', fatal("ftp://h%i/", R"(invalid URL escape "%i")")},
      {'^', fatal("ftp://h^i/", R"(invalid character "^" in host name)")},
      {' ', fatal("ftp://h i/", R"(invalid character " " in host name)")},
      {'\\', fatal("ftp://h\\i/", R"(invalid character "\\" in host name)")}}},
    {"path",
     "ftp://h/p",
     "q",
     {{' ', printed("ftp://h/p%20q")},
      {'!', printed("ftp://h/p!q")},
      {'[', printed("ftp://h/p[q")},
      {';', printed("ftp://h/p;q")},
      {'"', printed("ftp://h/p%22q")},
      {'\\', printed("ftp://h/p%5Cq")},
      {0xff, printed("ftp://h/p%FFq")},
      {'#', printed("ftp://h/p#q")},
      {'?', printed("ftp://h/p?q")},
      {'%', fatal("ftp://h/p%q", R"(invalid URL escape "%q")")},
      {0x01, fatal("ftp://h/p\x01q", kControlByte)}}},
    {"query",
     "ftp://h/p?q",
     "r",
     {{' ', printed("ftp://h/p?q r")},
      {0xff, printed("ftp://h/p?q\xffr")},
      {'%', printed("ftp://h/p?q%r")},
      {'#', printed("ftp://h/p?q#r")},
      {'?', printed("ftp://h/p?q?r")},
      {'\t', fatal("ftp://h/p?q\tr", kControlByte)},
      {0x7f, fatal("ftp://h/p?q\x7fr", kControlByte)}}},
    {"fragment",
     "ftp://h/p#f",
     "g",
     {{0x01, printed("ftp://h/p#f%01g")},
      {'\n', printed("ftp://h/p#f%0Ag")},
      {0x7f, printed("ftp://h/p#f%7Fg")},
      {' ', printed("ftp://h/p#f%20g")},
      {'#', printed("ftp://h/p#f%23g")},
      {'!', printed("ftp://h/p#f!g")},
      {'\'', printed("ftp://h/p#f%27g")},
      {0xff, printed("ftp://h/p#f%FFg")},
      {'%', fatal("ftp://h/p#f%g", R"(invalid URL escape "%g")")}}},
};

class ByteSweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(ByteSweepTest, EveryByte) {
  const SweepCase& c = GetParam();
  // Indexed by the byte itself. Slot 0 stays unused, because a NUL would end the argument and
  // cannot be passed to a program at all.
  std::vector<Outcome> outcomes(256);
  for (int b = 1; b <= 0xff; ++b) {
    const std::string url = c.before + static_cast<char>(b) + c.after;
    outcomes[static_cast<size_t>(b)] =
        runBinary({"linkpeel", "all", "--url", url}, {});
    // EXPECT and not ASSERT, so one bad byte does not hide the others. The URL is added to the
    // message, as the loop has no trace of its own.
    EXPECT_TRUE(followsRules(url, outcomes[static_cast<size_t>(b)]))
        << "url " << escaped(url);
  }
  // No further runs: the outcomes stored above are looked at again, now for their exact text.
  for (const auto& [b, want] : c.spots) {
    const Outcome& o = outcomes[b];
    SCOPED_TRACE("url " + escaped(c.before + static_cast<char>(b) + c.after));
    EXPECT_EQ(o.out, want.out);
    EXPECT_EQ(maskTimestamps(o.err), want.err);
    EXPECT_EQ(ending(o), exitStatus(want.status));
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ByteSweepTest, testing::ValuesIn(kSweeps),
                         caseName<SweepCase>);

// ---------------------------------------------------------------------------
// Streams that cannot be written, or only slowly.

// ftp://h/0/1/.../19999, some 110 KB in which no stretch repeats, so that a
// lost or doubled piece shows.
const std::string kLongCounting = [] {
  std::string url = "ftp://h";
  for (int i = 0; i < 20000; ++i) url += "/" + std::to_string(i);
  return url;
}();
const std::string kEnvLongURL = "LINKPEEL_URL=" + kLongCounting;

struct BrokenPipeCase {
  std::string name;
  std::vector<std::string> argv;
  // Chooses which stream gets the pipe without a reader; the other one is an ordinary pipe and is
  // read to its end.
  bool onStderr;      // else on standard output
  // For a usage error with standard error broken this is the whole screen, since standard output
  // is written first. With standard output broken it is empty in each row: the process ends at
  // that write and does not get as far as the record.
  std::string other;  // what the other stream receives before the end
};

void PrintTo(const BrokenPipeCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

const BrokenPipeCase kBrokenPipes[] = {
    {"result", {"linkpeel", "--url", "ftp://192.0.2.1/a"}, false, ""},
    {"application_screen", {"linkpeel", "--help"}, false, ""},
    {"command_screen", {"linkpeel", "path", "-h"}, false, ""},
    {"version_line", {"linkpeel", "-v"}, false, ""},
    // Nothing follows the failed write, not even the record.
    {"usage_error_explanation", {"linkpeel", "--nosuch"}, false, ""},
    {"record", {"linkpeel", "--url", "ftp://h:x/"}, true, ""},
    {"usage_error_record", {"linkpeel", "--nosuch"}, true, rootUsage(kNoSuch)},
    {"missing_topic", {"linkpeel", "help", "nosuch"}, true, ""},
};

class BrokenPipeTest : public testing::TestWithParam<BrokenPipeCase> {};

// A write into a pipe without a reader ends the process by SIGPIPE, whatever
// state the signal was in at the start.
TEST_P(BrokenPipeTest, EndsBySigpipe) {
  const BrokenPipeCase& c = GetParam();
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    // The broken stream has no reader and its captured text is always empty, so only the other one
    // is compared. An exit with status 1 after a write error would fail as well: the end has to be
    // the signal itself, also when SIGPIPE was ignored or blocked at the start.
    Outcome o = run({.argv = c.argv,
                     .out = c.onStderr ? Stream::kPipe : Stream::kBrokenPipe,
                     .err = c.onStderr ? Stream::kBrokenPipe : Stream::kPipe,
                     .sigpipe = s});
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(c.onStderr ? o.out : o.err, c.other);
    EXPECT_EQ(ending(o), killedBy(SIGPIPE));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, BrokenPipeTest,
                         testing::ValuesIn(kBrokenPipes),
                         caseName<BrokenPipeCase>);

// The reader goes away in the middle of a write that does not fit into the
// pipe: the writer is ended by SIGPIPE, and what arrived is the beginning of
// the text.
struct ReaderGoneCase {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  bool onStderr;
  // Compared only as far as the text got. For a record it holds {TIME}, and the received part has
  // its timestamp masked before the two are compared.
  std::string whole;  // the text that would have been written
};

void PrintTo(const ReaderGoneCase& c, std::ostream* os) { *os << c.name; }

const ReaderGoneCase kReaderGone[] = {
    {"result",
     {"linkpeel", "--url", kLongCounting},
     {},
     false,
     kLongCounting + "\n"},
    {"application_screen",
     {"linkpeel", "--help"},
     {kEnvLongURL},
     false,
     withURLDefault(kAppScreen, literal(kLongCounting))},
    {"record",
     {"linkpeel", "--url", "ftp://h:x" + kLongCounting.substr(7)},
     {},
     true,
     fatal("ftp://h:x" + kLongCounting.substr(7),
           R"(invalid port ":x" after host)")
         .err},
};

class ReaderGoneTest : public testing::TestWithParam<ReaderGoneCase> {};

TEST_P(ReaderGoneTest, EndsBySigpipe) {
  const ReaderGoneCase& c = GetParam();
  // Small against the whole text, so that the write cannot have been completed: of 108,897 bytes
  // at most 1024 are read, and the rest is more than the 65,536 bytes a pipe holds by default. The
  // writer is therefore still at work when its reader goes away.
  constexpr size_t kRead = 1024;
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .sigpipe = s,
                     .closeOutAfter = c.onStderr ? std::string::npos : kRead,
                     .closeErrAfter = c.onStderr ? kRead : std::string::npos});
    ASSERT_EQ(o.setupError, "");
    // Masking works on the cut-off text because the timestamp stands at the very beginning of the
    // record. Should the first read end inside it, the reader is not closed yet and reading goes
    // on up to 1024 bytes.
    const std::string got = c.onStderr ? maskTimestamps(o.err) : o.out;
    EXPECT_FALSE(got.empty());
    // The expected text is cut to the length that arrived, after masking, so both sides count
    // {TIME} alike. The check above for an empty result is needed, because an empty text would be
    // a beginning of anything.
    EXPECT_TRUE(sameBytes(got, c.whole.substr(0, got.size())));
    EXPECT_EQ(c.onStderr ? o.out : o.err, "");
    EXPECT_EQ(ending(o), killedBy(SIGPIPE));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReaderGoneTest,
                         testing::ValuesIn(kReaderGone),
                         caseName<ReaderGoneCase>);

struct UnwritableCase {
  std::string name;
  std::vector<std::string> argv;
  Stream out, err;
  // The stream that cannot be written has no reader, so its text here is always "". In the rows
  // where standard output fails, errText is the record about the lost output, or the original
  // usage error when there was one.
  std::string outText, errText;  // what arrives on the stream that works
  int status;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

// Output lost by a run that would succeed ends it with a record and status
// 1, so that a script does not go on with an empty result; a usage error or
// a record that cannot be written keeps its status. The other stream still
// receives all of its text.
const UnwritableCase kUnwritable[] = {
    {"stdout_closed_result",
     {"linkpeel", "--url", "ftp://192.0.2.1/a"},
     Stream::kClosed,
     Stream::kPipe,
     "",
     record(R"("failed to write to standard output: bad file descriptor")"),
     1},
    {"stdout_full_result",
     {"linkpeel", "--url", "ftp://192.0.2.1/a"},
     Stream::kDevFull,
     Stream::kPipe,
     "",
     record(R"("failed to write to standard output: no space left on device")"),
     1},
    {"stdout_closed_screen",
     {"linkpeel", "--help"},
     Stream::kClosed,
     Stream::kPipe,
     "",
     record(R"("failed to write to standard output: bad file descriptor")"),
     1},
    {"stdout_full_screen",
     {"linkpeel", "path", "--help"},
     Stream::kDevFull,
     Stream::kPipe,
     "",
     record(R"("failed to write to standard output: no space left on device")"),
     1},
    {"stdout_full_version",
     {"linkpeel", "-v"},
     Stream::kDevFull,
     Stream::kPipe,
     "",
     record(R"("failed to write to standard output: no space left on device")"),
     1},
    {"stdout_closed_usage_error",
     {"linkpeel", "--nosuch"},
     Stream::kClosed,
     Stream::kPipe,
     "",
     kNoSuchRecord,
     1},
    {"stdout_full_usage_error_in_command",
     {"linkpeel", "scheme", "--nosuch"},
     Stream::kDevFull,
     Stream::kPipe,
     "",
     kNoSuchRecord,
     1},
    {"stderr_closed_record",
     {"linkpeel", "--url", "ftp://h:x/"},
     Stream::kPipe,
     Stream::kClosed,
     "",
     "",
     1},
    {"stderr_full_record",
     {"linkpeel", "--url", "ftp://h:x/"},
     Stream::kPipe,
     Stream::kDevFull,
     "",
     "",
     1},
    {"stderr_closed_usage_error",
     {"linkpeel", "--nosuch"},
     Stream::kPipe,
     Stream::kClosed,
     rootUsage(kNoSuch),
     "",
     1},
    {"stderr_full_usage_error_in_command",
     {"linkpeel", "path", "--path-index", "two"},
     Stream::kPipe,
     Stream::kDevFull,
     commandUsage(R"(invalid value "two" for flag -path-index: parse error)",
                  kPathOwn),
     "",
     1},
    {"stderr_closed_missing_topic",
     {"linkpeel", "help", "nosuch"},
     Stream::kPipe,
     Stream::kClosed,
     "",
     "",
     3},
    {"stderr_full_missing_topic",
     {"linkpeel", "help", "nosuch"},
     Stream::kPipe,
     Stream::kDevFull,
     "",
     "",
     3},
    {"both_closed_usage_error",
     {"linkpeel", "--nosuch"},
     Stream::kClosed,
     Stream::kClosed,
     "",
     "",
     1},
};

class UnwritableTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableTest, StatusAndOtherStream) {
  const UnwritableCase& c = GetParam();
  // SIGPIPE stays at its default here. A closed descriptor or a full device makes the write fail
  // with an error and raises no signal, so these cases have to end by an exit status.
  Outcome o = runBinary(c.argv, {}, c.out, c.err);
  ASSERT_EQ(o.setupError, "");
  EXPECT_EQ(o.out, c.outText);
  EXPECT_EQ(maskTimestamps(o.err), c.errText);
  EXPECT_EQ(ending(o), exitStatus(c.status));
}

INSTANTIATE_TEST_SUITE_P(Streams, UnwritableTest,
                         testing::ValuesIn(kUnwritable),
                         caseName<UnwritableCase>);

// Output far larger than a 4096-byte pipe, into descriptors left non-blocking
// by whoever started the process, with a reader that lags behind: every byte
// arrives, in order, whatever state SIGPIPE started in.
struct FullPipeCase {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  // Both texts are also used joined together, by the test with one shared pipe. That works because
  // standard output is expected to be complete before the record begins.
  std::string out, err;
  int status;
};

void PrintTo(const FullPipeCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

const FullPipeCase kFullPipes[] = {
    {"result",
     {"linkpeel", "--url", kLongCounting},
     {},
     kLongCounting + "\n",
     "",
     0},
    {"path_result",
     {"linkpeel", "path"},
     {kEnvLongURL},
     kLongCounting.substr(7) + "\n",
     "",
     0},
    {"application_screen",
     {"linkpeel", "--help"},
     {kEnvLongURL},
     withURLDefault(kAppScreen, literal(kLongCounting)),
     "",
     0},
    {"command_screen",
     {"linkpeel", "path", "--help"},
     {kEnvLongURL},
     withURLDefault(kPathOwn, literal(kLongCounting)),
     "",
     0},
    {"usage_error",
     {"linkpeel", "--nosuch"},
     {kEnvLongURL},
     rootUsage(kNoSuch, withURLDefault(kAppScreen, literal(kLongCounting))),
     kNoSuchRecord,
     1},
    {"record",
     {"linkpeel", "--url", "ftp://h:x" + kLongCounting.substr(7)},
     {},
     "",
     fatal("ftp://h:x" + kLongCounting.substr(7),
           R"(invalid port ":x" after host)")
         .err,
     1},
    {"missing_topic",
     {"linkpeel", "help", kLongCounting},
     {},
     "",
     "No help topic for '" + kLongCounting + "'\n",
     3},
};

class FullPipeTest : public testing::TestWithParam<FullPipeCase> {};

TEST_P(FullPipeTest, EveryByteArrives) {
  const FullPipeCase& c = GetParam();
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    // Three things work together: a pipe of 4096 bytes, a writing end that answers EAGAIN when it
    // is full instead of waiting, and a reader that takes 1024 bytes at a time. A program that
    // gives up on EAGAIN, or starts over after a partial write, loses or doubles bytes, and
    // sameBytes() shows where.
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .out = Stream::kSmallNonBlocking,
                     .err = Stream::kSmallNonBlocking,
                     .sigpipe = s,
                     .slowReader = true});
    ASSERT_EQ(o.setupError, "");
    EXPECT_TRUE(sameBytes(o.out, c.out)) << "standard output";
    EXPECT_TRUE(sameBytes(maskTimestamps(o.err), c.err)) << "standard error";
    EXPECT_EQ(ending(o), exitStatus(c.status));
  }
}

// Both streams on one pipe, as after 2>&1: standard output's text comes
// whole before the record.
TEST_P(FullPipeTest, SharedPipeInOrder) {
  const FullPipeCase& c = GetParam();
  // The ordinary pipe makes the writer block, the small one makes it meet EAGAIN; the order of the
  // two texts has to hold in both cases. The state of SIGPIPE is left at its default, as
  // EveryByteArrives already varies it.
  for (Stream kind : {Stream::kPipe, Stream::kSmallNonBlocking}) {
    SCOPED_TRACE(kind == Stream::kPipe ? "pipe" : "small non-blocking pipe");
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .out = kind,
                     .errToOut = true,
                     .slowReader = true});
    ASSERT_EQ(o.setupError, "");
    // Everything arrives in o.out, so this is where the timestamp has to be masked. o.err stays
    // empty because run() prepares no separate stream for it.
    EXPECT_TRUE(sameBytes(maskTimestamps(o.out), c.out + c.err));
    EXPECT_EQ(ending(o), exitStatus(c.status));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, FullPipeTest, testing::ValuesIn(kFullPipes),
                         caseName<FullPipeCase>);

}  // namespace
