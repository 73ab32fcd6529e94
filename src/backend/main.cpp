// quellix-backend: the local stand-in for the hosted backend.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "backend/backend_server.h"

namespace {

constexpr int kDefaultPort = 54321;

void printHelp() {
  std::cout <<
      R"(Usage: quellix-backend [options]

Answers Quellix Ledger's backend calls (sign-in, tables, backup storage and the
organisation-reset function) on 127.0.0.1, for running the program on one machine
without a hosted account.

Options:
  --port N             port to listen on (default 54321; 0 picks a free one and prints it)
  --data DIR           folder of the state file, the signing secret and the public key
                       (default: $XDG_DATA_HOME/quellix-backend or ~/.local/share/quellix-backend;
                       ":memory:" keeps everything in memory)
  --anon-key KEY       public key callers must send as "apikey"
                       (default: generated at first start into DIR/anon_key)
  --dev                serve /dev/mail, a page listing the e-mails "sent" with their links,
                       to whoever knows its key (kept in DIR/dev_mail_key; the full
                       address is printed at start)
  --site-url URL       where links go when their redirect address is not allowed
                       (default: this server's own page)
  --token-lifetime S   seconds an access token stays valid (default 3600)
  --max-rows N         the most rows one table request returns (default 1000, as hosted)
  --help               show this text

The first line written is "Listening on http://127.0.0.1:PORT".
)";
}

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quellix-backend";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quellix-backend";
  return "quellix-backend-data";
}

bool parseOptionNumber(const std::string& text, long min, long max, long& out) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

int usageError(const std::string& message) {
  std::cerr << "quellix-backend: " << message << "\nTry 'quellix-backend --help'.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  quellix::standin::BackendServer::Options options;
  long port = kDefaultPort;
  std::string dataDir = defaultDataDir();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      printHelp();
      return 0;
    } else if (arg == "--dev") {
      options.dev = true;
    } else if (arg == "--port") {
      if (!value(text) || !parseOptionNumber(text, 0, 65535, port))
        return usageError("--port needs a number from 0 to 65535");
    } else if (arg == "--data") {
      if (!value(dataDir) || dataDir.empty()) return usageError("--data needs a folder");
    } else if (arg == "--anon-key") {
      if (!value(options.anonKey) || options.anonKey.empty()) return usageError("--anon-key needs a key");
    } else if (arg == "--site-url") {
      if (!value(options.siteUrl)) return usageError("--site-url needs an address");
    } else if (arg == "--max-rows") {
      long rows = 0;
      if (!value(text) || !parseOptionNumber(text, 1, 1'000'000, rows)) {
        return usageError("--max-rows needs a number from 1 to 1000000");
      }
      options.maxRows = rows;
    } else if (arg == "--token-lifetime") {
      long seconds = 0;
      if (!value(text) || !parseOptionNumber(text, 10, 7 * 24 * 3600, seconds)) {
        return usageError("--token-lifetime needs a number of seconds from 10 to 604800");
      }
      options.accessTokenSeconds = seconds;
    } else {
      return usageError("unknown option " + arg);
    }
  }
  if (dataDir != ":memory:") options.dataDir = dataDir;

  static std::mutex outputMutex;
  options.log = [](const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
  };

  // A caller that hangs up mid-reply must not end the server.
  signal(SIGPIPE, SIG_IGN);
  // Signals are taken by sigwait below, never by the serving threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    quellix::standin::BackendServer server(options);
    server.start(static_cast<int>(port));
    {
      std::lock_guard lock(outputMutex);
      std::cout << "Listening on " << server.url() << std::endl;
      if (!options.dataDir.empty()) std::cout << "Data in " << options.dataDir.string() << std::endl;
      if (options.dev) std::cout << "E-mails sent: " << server.devMailUrl() << std::endl;
    }
    int received = 0;
    sigwait(&signals, &received);
    options.log("Stopping");
    server.stop();
  } catch (const std::exception& error) {
    std::cerr << "quellix-backend: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
