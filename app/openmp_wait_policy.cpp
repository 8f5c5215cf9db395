#include "app/openmp_wait_policy.h"

#include <unistd.h>

#include <cstdlib>

namespace app {

void EnsurePassiveOpenMpWaitPolicy(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;  // the user's choice, or already done
  if (::setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  // Still here: the program runs with the runtime's default policy.
}

}  // namespace app
