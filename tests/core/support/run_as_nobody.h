#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tesselo::testing {

inline constexpr uid_t kNobody = 65534;

// Runs aBody in a child process as the unprivileged user "nobody" and returns its exit code
// (0 means it passed). The tests run as root on CI, where permission checks say yes to
// everything; the cases about rights need someone they can say no to. Only for root.
inline int RunAsNobody(const std::function<int()>& aBody) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(90);
    }
    int code = 91;
    try {
      code = aBody();
    } catch (...) {
      code = 92;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace tesselo::testing
