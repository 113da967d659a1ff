// SPDX-License-Identifier: MIT
// End-to-end test of what start-up leaves read-only: the data relocated at
// start (the GNU_RELRO segment: vtables, function pointer tables, the
// global offset table), looked at in /proc/PID/maps while the tool runs.

#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

// Where a binary's relocated data lie, counted from its load address.
struct ProgramLayout {
  std::uint64_t firstVirtual;  // of the segment that loads file offset 0
  std::uint64_t relroStart, relroEnd;
};

// The layout of a 64-bit ELF program; nullopt when it is none or has no
// GNU_RELRO segment.
std::optional<ProgramLayout> layoutOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  std::optional<std::uint64_t> first;
  std::optional<ProgramLayout> layout;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    file.seekg(
        static_cast<std::streamoff>(header.e_phoff + i * sizeof(Elf64_Phdr)));
    if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment))
      return std::nullopt;
    if (segment.p_type == PT_LOAD && segment.p_offset == 0)
      first = segment.p_vaddr;
    if (segment.p_type == PT_GNU_RELRO)
      layout =
          ProgramLayout{0, segment.p_vaddr, segment.p_vaddr + segment.p_memsz};
  }
  if (!first || !layout) return std::nullopt;
  layout->firstVirtual = *first;
  return layout;
}

struct Mapping {
  std::uint64_t start, end, offset;
  std::string permissions, path;
};

std::vector<Mapping> mappingsOf(pid_t pid) {
  std::vector<Mapping> mappings;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    Mapping m;
    std::string range, device, inode;
    fields >> range >> m.permissions >> std::hex >> m.offset >> device >> inode;
    std::getline(fields >> std::ws, m.path);
    m.start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    m.end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    mappings.push_back(m);
  }
  return mappings;
}

// The state letter of a process (R running, S sleeping, ...), as /proc
// shows it; '?' when it cannot be read.
char stateOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  const std::size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2]
                                                             : '?';
}

// The tool holds the RELRO pages read-only for the rest of the run: musl's
// static start-up leaves them writable, and the tool protects them itself.
// Aimed at the wrong segment, or at the wrong address, that protection
// failed without a word and every other test passed. The tool is held in
// its write on a full pipe while its mappings are read.
TEST(RelocatedData, IsReadOnlyWhileTheToolRuns) {
  if (const char* emulator = std::getenv("LINKPEEL_E2E_EMULATOR");
      emulator && *emulator)
    GTEST_SKIP() << "the mappings under an emulator are the emulator's";
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(binaryPath().c_str(), resolved), nullptr) << binaryPath();
  const std::string program = resolved;
  const auto layout = layoutOf(program);
  ASSERT_TRUE(layout) << program << " has no GNU_RELRO segment";
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));

  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_GT(fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
  const std::string url = "ftp://h/" + std::string(64 * 1024, 'a');
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"linkpeel", "--url", url.c_str(), nullptr};
  const char* envp[] = {nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr,
                        const_cast<char* const*>(argv),
                        const_cast<char* const*>(envp)),
            0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // Until the tool has written and sleeps: it waits in its write, on the
  // full pipe.
  for (int held = 0, tries = 0; tries < 5000; ++tries) {
    ASSERT_EQ(ioctl(out[0], FIONREAD, &held), 0);
    if (held > 0 && stateOf(pid) == 'S') break;
    usleep(1000);
  }
  const std::vector<Mapping> mappings = mappingsOf(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(out[0]);

  std::optional<std::uint64_t> base;
  for (const Mapping& m : mappings) {
    if (m.path == program && m.offset == 0 && !base)
      base = m.start - layout->firstVirtual;
  }
  ASSERT_TRUE(base) << program << " is not mapped";
  // Whole pages only: the page the segment ends in may hold data written
  // later.
  const std::uint64_t start = (*base + layout->relroStart) & ~(page - 1);
  const std::uint64_t end = (*base + layout->relroEnd) & ~(page - 1);
  ASSERT_LT(start, end) << "no whole page of relocated data";
  std::uint64_t covered = 0;
  for (const Mapping& m : mappings) {
    if (m.end <= start || m.start >= end) continue;
    EXPECT_EQ(m.permissions.find('w'), std::string::npos)
        << std::hex << m.start << "-" << m.end << " " << m.permissions << " "
        << m.path;
    covered += std::min(m.end, end) - std::max(m.start, start);
  }
  EXPECT_EQ(covered, end - start);
}

}  // namespace
}  // namespace linkpeel::e2e
