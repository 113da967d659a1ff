// SPDX-License-Identifier: MIT
/* The floor of bench/process below any C library: the same work as
   process_floor.c (its second argument, or its only one, and a line feed,
   in one writev), done from the entry point with raw system calls, so that
   nothing runs before it but the kernel's exec. x86-64 Linux only; built
   with -static -nostdlib. */
#include <stddef.h>

struct piece {
  const char* base;
  size_t length;
};

static long system_call3(long number, long a, long b, long c) {
  long result;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c)
                   : "rcx", "r11", "memory");
  return result;
}

static size_t length_of(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

/* Called by _start with the initial stack: argc, then argv. */
__attribute__((noreturn, used)) void floor_main(long* stack) {
  long argc = stack[0];
  char** argv = (char**)(stack + 1);
  const char* text = argc > 2 ? argv[2] : argc > 1 ? argv[1] : "";
  struct piece pieces[2] = {{text, length_of(text)}, {"\n", 1}};
  long written = system_call3(20 /* writev */, 1, (long)pieces, 2);
  system_call3(231 /* exit_group */, written < 0, 0, 0);
  __builtin_unreachable();
}

__asm__(
    ".text\n"
    ".global _start\n"
    "_start:\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call floor_main\n");
