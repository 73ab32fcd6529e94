/*
 * Runs a test program on an X server of its own. start() forks Xvfb and learns the display's name
 * through a pipe, runOnVirtualDisplay() points the environment at it before the QApplication reads
 * it, and stop() ends the server and collects its process.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace quellix::app {

std::string VirtualDisplay::start() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) return "!Xvfb is not installed (Debian package xvfb)";
  int fds[2];
  if (pipe(fds) != 0) return "!no pipe for Xvfb";
  const std::string path = program.toStdString();
  // The child inherits the pipe's write end through fork and exec, so its number can be passed as
  // an argument. A screen of 1366 by 768 gives the geometry "1366x768x24".
  const std::string fd = std::to_string(fds[1]);
  const std::string geometry = std::to_string(screen_.width()) + "x" + std::to_string(screen_.height()) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    // Ends with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, STDIN_FILENO);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    // -displayfd: the server picks the first free display number and writes it to the pipe.
    execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy open, a server that dies early would not end the pipe, and the loop below would
  // wait out its time limit.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return "!Xvfb could not be started";
  }
  std::string number;
  pollfd poller{fds[0], POLLIN, 0};
  // The limit of 15 seconds applies to each byte. Reading "5" and a line break gives ":5".
  while (poll(&poller, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return "!Xvfb did not report its display";
  return ":" + number;
}

void VirtualDisplay::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int runOnVirtualDisplay(int argc, char** argv, QSize screen, const std::function<int(QApplication&)>& run) {
  VirtualDisplay display(screen);
  const std::string name = display.start();
  if (name.empty() || name[0] == '!') {
    std::fprintf(stderr, "SKIP: this test needs a virtual X display: %s.\n", name.c_str() + 1);
    return kVirtualDisplaySkipped;
  }
  qputenv("DISPLAY", QByteArray::fromStdString(name));
  qputenv("QT_QPA_PLATFORM", "xcb");
  // No desktop session: no keychain, notifier or portal answers, and none is waited for.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quellix-virtual-display-bus");
  qunsetenv("QT_QPA_PLATFORMTHEME");
  const QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/quellix-display-runtime-XXXXXX"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  int result = 0;
  {
    // The inner block destroys the application, and with it the connection to the display, before
    // the server is stopped.
    QApplication application(argc, argv);
    result = run(application);
  }
  display.stop();
  return result;
}

}  // namespace quellix::app
