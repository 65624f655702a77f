// A system call that fails from here on in this process (and the threads it starts after),
// answered with an error as a failing disk answers it: for fault injection in a child process
// (run_in_child), never in the test process itself.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tv::testing {

namespace failing_calls_detail {

inline std::atomic<int> failed{0};
inline int answer = 0;

// The call is not made: the system hands it here instead, and what this leaves in the result
// register is what the caller sees it return.
inline void answer_instead(int, siginfo_t*, void* context) {
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = -answer;
  failed.fetch_add(1);
}

}  // namespace failing_calls_detail

// Every call of the system calls `numbers` (SYS_fsync, SYS_rename, ...) answers `err` without
// doing anything; false when the system refuses the filter.
inline bool fail_system_calls(std::initializer_list<long> numbers, int err) {
#if defined(__x86_64__)
  failing_calls_detail::answer = err;
  struct sigaction action = {};
  action.sa_sigaction = failing_calls_detail::answer_instead;
  action.sa_flags = SA_SIGINFO;
  if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (long number : numbers) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  (void)numbers;
  (void)err;
  return false;
#endif
}

// How many calls were failed so far, on any thread.
inline int failed_calls() { return failing_calls_detail::failed.load(); }

}  // namespace tv::testing
