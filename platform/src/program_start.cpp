/*
 * Ignores SIGXFSZ so that writes beyond the file size limit fail instead of killing the process,
 * then returns ChangeToExecutableDir's result.
 */
#include "platform/program_start.h"

#include <csignal>

#include "platform/files.h"

namespace platform {

bool StartProgram() {
  std::signal(SIGXFSZ, SIG_IGN);
  return ChangeToExecutableDir();
}

}  // namespace platform
