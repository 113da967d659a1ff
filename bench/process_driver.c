// SPDX-License-Identifier: MIT
/* Starts programs in turn with the same arguments and prints what each run
   cost; bench/process builds it (static) and reads its output.

     process_driver [--runs N] [--warmup N] [--memory-runs N] [--status S]
                    [--tools T] [--env NAME=VALUE]... FLOOR... TOOL... -- ARG...

   The floors run as "floor ARG...", the tools (the last T programs, by
   default 1; two builds of linkpeel side by side, say) as "linkpeel
   ARG...", all with stdout and stderr on /dev/null and the environment
   PATH and LANG only, plus each --env given.
   The floors must exit 0 and the tools with status S (default 0).

   Timing rounds use posix_spawn (vfork-like, so the driver's own size does
   not enter the start-up cost) and start each round with the next program.
   Each prints "time NS... MAXRSS...": per program, in the order given, the
   wall time from spawn to reaped, then ru_maxrss in KiB; ru_maxrss of a
   spawned child also counts the driver's pages it shared before exec, so it
   is an upper bound (see "self").
   Memory rounds fork, trace the child and, when it exits, read the peak
   resident set of the executed image alone (VmHWM) and, by a page-table
   walk, its resident and anonymous sizes (smaps_rollup): "mem HWM... RSS...
   ANON... MINFLT...", per program, KiB and minor page faults.
   Last comes "self MAXRSS", the driver's own peak. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxEnv = 16, kMaxPrograms = 8 };
static char* child_env[kMaxEnv + 3] = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                       "LANG=C.UTF-8", NULL};
static int child_env_count = 2;
static int dev_null = -1;

struct program {
  const char* path;
  char** argv;
  int expected;
};

struct sample {
  long long ns;
  long maxrss_kib;
  long hwm_kib;
  long rss_kib;
  long anon_kib;
  long minflt;
};

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void die(const char* what) {
  fprintf(stderr, "process_driver: %s: %s\n", what, strerror(errno));
  exit(2);
}

static void check_status(const char* path, int status, int expected) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == expected) return;
  if (WIFEXITED(status)) {
    fprintf(stderr, "process_driver: %s exited %d, expected %d\n", path,
            WEXITSTATUS(status), expected);
  } else {
    fprintf(stderr, "process_driver: %s ended by signal %d\n", path,
            WIFSIGNALED(status) ? WTERMSIG(status) : -1);
  }
  exit(2);
}

static struct sample timed_run(const char* path, char** argv, int expected) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, dev_null, 1);
  posix_spawn_file_actions_adddup2(&actions, dev_null, 2);
  struct sample s = {0};
  const long long start = now_ns();
  pid_t pid;
  const int err = posix_spawn(&pid, path, &actions, NULL, argv, child_env);
  if (err != 0) {
    errno = err;
    die(path);
  }
  int status;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) die("wait4");
  }
  s.ns = now_ns() - start;
  posix_spawn_file_actions_destroy(&actions);
  check_status(path, status, expected);
  s.maxrss_kib = usage.ru_maxrss;
  s.minflt = usage.ru_minflt;
  return s;
}

static long proc_field_kib(pid_t pid, const char* file, const char* field) {
  char name[64];
  snprintf(name, sizeof name, "/proc/%d/%s", (int)pid, file);
  FILE* f = fopen(name, "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t len = strlen(field);
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, field, len) == 0 && line[len] == ':') {
      value = strtol(line + len + 1, NULL, 10);
      break;
    }
  }
  fclose(f);
  return value;
}

static struct sample traced_run(const char* path, char** argv, int expected) {
  struct sample s = {0};
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    dup2(dev_null, 1);
    dup2(dev_null, 2);
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(126);
    execve(path, argv, child_env);
    _exit(127);
  }
  int status;
  struct rusage usage;
  /* The first stop is the SIGTRAP after a successful exec. */
  if (waitpid(pid, &status, 0) < 0) die("waitpid");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    s.hwm_kib = -1; /* tracing is not allowed here */
    return s;
  }
  if (!WIFSTOPPED(status)) check_status(path, status, -1);
  if (ptrace(PTRACE_SETOPTIONS, pid, NULL,
             (void*)(long)(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)) != 0) {
    die("ptrace");
  }
  ptrace(PTRACE_CONT, pid, NULL, NULL);
  for (;;) {
    if (wait4(pid, &status, 0, &usage) < 0) {
      if (errno == EINTR) continue;
      die("wait4");
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      s.hwm_kib = proc_field_kib(pid, "status", "VmHWM");
      s.rss_kib = proc_field_kib(pid, "smaps_rollup", "Rss");
      s.anon_kib = proc_field_kib(pid, "smaps_rollup", "Anonymous");
      ptrace(PTRACE_CONT, pid, NULL, NULL);
    } else {
      ptrace(PTRACE_CONT, pid, NULL, (void*)(long)WSTOPSIG(status));
    }
  }
  check_status(path, status, expected);
  s.minflt = usage.ru_minflt;
  s.maxrss_kib = usage.ru_maxrss;
  return s;
}

static long parse_count(const char* text) {
  char* end;
  const long n = strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || n < 0) {
    fprintf(stderr, "process_driver: bad number %s\n", text);
    exit(2);
  }
  return n;
}

int main(int argc, char** argv) {
  long runs = 1000, warmup = 20, memory_runs = 50, expected = 0, tools = 1;
  int i = 1;
  for (; i < argc && strncmp(argv[i], "--", 2) == 0 && argv[i][2]; i += 2) {
    if (i + 1 >= argc) break;
    if (strcmp(argv[i], "--runs") == 0)
      runs = parse_count(argv[i + 1]);
    else if (strcmp(argv[i], "--warmup") == 0)
      warmup = parse_count(argv[i + 1]);
    else if (strcmp(argv[i], "--memory-runs") == 0)
      memory_runs = parse_count(argv[i + 1]);
    else if (strcmp(argv[i], "--status") == 0)
      expected = parse_count(argv[i + 1]);
    else if (strcmp(argv[i], "--tools") == 0)
      tools = parse_count(argv[i + 1]);
    else if (strcmp(argv[i], "--env") == 0 && child_env_count < kMaxEnv + 2)
      child_env[child_env_count++] = argv[i + 1];
    else {
      fprintf(stderr, "process_driver: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  int count = 0;
  while (i + count < argc && strcmp(argv[i + count], "--") != 0) ++count;
  if (count < 2 || count > kMaxPrograms || i + count >= argc || tools < 1 ||
      tools >= count) {
    fprintf(stderr,
            "usage: process_driver [--runs N] [--warmup N] [--memory-runs N] "
            "[--status S] [--tools T] [--env NAME=VALUE]... FLOOR... TOOL... "
            "-- ARG...\n");
    return 2;
  }
  char** args = argv + i + count + 1;
  const int nargs = argc - (i + count + 1);

  /* The floors run as "floor ARG...", the tools (the last ones) as
     "linkpeel ARG...". */
  struct program programs[kMaxPrograms];
  for (int p = 0; p < count; ++p) {
    const int tool = p >= count - tools;
    programs[p].path = argv[i + p];
    programs[p].expected = tool ? (int)expected : 0;
    programs[p].argv = calloc((size_t)nargs + 2, sizeof *programs[p].argv);
    if (!programs[p].argv) die("calloc");
    programs[p].argv[0] = tool ? "linkpeel" : "floor";
    for (int k = 0; k < nargs; ++k) programs[p].argv[k + 1] = args[k];
  }

  dev_null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (dev_null < 0) die("/dev/null");

  for (long r = 0; r < warmup; ++r) {
    for (int p = 0; p < count; ++p) {
      timed_run(programs[p].path, programs[p].argv, programs[p].expected);
    }
  }
  struct sample s[kMaxPrograms];
  for (long r = 0; r < runs; ++r) {
    /* Each round starts with the next program. */
    for (int k = 0; k < count; ++k) {
      const int p = (int)((r + k) % count);
      s[p] =
          timed_run(programs[p].path, programs[p].argv, programs[p].expected);
    }
    printf("time");
    for (int p = 0; p < count; ++p) printf(" %lld", s[p].ns);
    for (int p = 0; p < count; ++p) printf(" %ld", s[p].maxrss_kib);
    printf("\n");
  }
  for (long r = 0; r < memory_runs; ++r) {
    int traced = 1;
    for (int p = 0; p < count && traced; ++p) {
      s[p] =
          traced_run(programs[p].path, programs[p].argv, programs[p].expected);
      traced = s[p].hwm_kib >= 0;
    }
    if (!traced) {
      fprintf(stderr,
              "process_driver: cannot trace children, no memory rounds\n");
      break;
    }
    printf("mem");
    for (int p = 0; p < count; ++p) printf(" %ld", s[p].hwm_kib);
    for (int p = 0; p < count; ++p) printf(" %ld", s[p].rss_kib);
    for (int p = 0; p < count; ++p) printf(" %ld", s[p].anon_kib);
    for (int p = 0; p < count; ++p) printf(" %ld", s[p].minflt);
    printf("\n");
  }
  struct rusage self;
  getrusage(RUSAGE_SELF, &self);
  printf("self %ld\n", self.ru_maxrss);
  return 0;
}
