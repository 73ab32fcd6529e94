// Kills a process that is posting sales at seeded random moments, over and over, and after every
// kill reopens the books and holds them to what must survive any crash: they open, every entry
// balances, every ledger is the sum of its lines, stock is the sum of its batches, every party's
// balance is its ledger's, no sale is half there, and no sale reported done is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/model/invoice.h"
#include "gen/book_services.h"
#include "gen/books_check.h"
#include "support/temp_dir.h"

namespace {

using namespace quellix;
using namespace quellix::gen;

constexpr int kKills = 50;
constexpr uint64_t kSeed = 20240615;

// Starts the child with these arguments; returns its pid.
pid_t startChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = QUELLIX_CRASH_CHILD;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

std::set<std::string> loggedSales(const std::string& log) {
  std::set<std::string> numbers;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) numbers.insert(line);
  }
  return numbers;
}

TEST(CrashTest, SalesKilledAtRandomMomentsLeaveWholeBalancedBooks) {
  quellix::testing::TempDir dir;
  const std::string root = dir.path().string();
  const std::string log = (dir.path() / "sales.log").string();

  int status = 0;
  const pid_t setup = startChild({"setup", root});
  ASSERT_EQ(waitpid(setup, &status, 0), setup);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "setup failed";

  std::mt19937_64 schedule(kSeed);
  // Short waits catch the child while it opens the books, longer ones in the middle of a sale.
  std::uniform_int_distribution<int> delayMs(5, 250);
  size_t storedBefore = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = startChild({"sell", root, std::to_string(kSeed + static_cast<uint64_t>(kill)), log});
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(schedule)));
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own before kill " << kill << " with status "
                                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    BookServices books(dir.path(), DateTime::local(2024, 1, 1), "crash");
    const std::vector<std::string> faults = checkBooks(books, BooksCheckOptions{.partyBalances = true});
    ASSERT_TRUE(faults.empty()) << "after kill " << kill << ": " << faults.front() << " (and " << faults.size() - 1
                                << " more)";
    std::set<std::string> stored;
    for (const Invoice& invoice : books.db().collection<Invoice>().filter().findAll()) {
      stored.insert(invoice.invoiceNumber);
    }
    for (const std::string& number : loggedSales(log)) {
      ASSERT_TRUE(stored.count(number)) << "sale " << number << " was reported done but is gone after kill " << kill;
    }
    EXPECT_GE(stored.size(), storedBefore);
    storedBefore = stored.size();
  }
  // The schedule must have let the child get real work done, or the kills tested nothing.
  EXPECT_GT(storedBefore, static_cast<size_t>(kKills));
}

}  // namespace
