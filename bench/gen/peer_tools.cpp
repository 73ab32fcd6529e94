#include "gen/peer_tools.h"

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/model/ledger.h"
#include "gen/book_services.h"
#include "gen/plain_text_journal.h"

namespace quellix::gen {

namespace {

double parseAmount(std::string text) {
  std::string digits;
  for (char c : text) {
    if (c != ',' && c != '"' && c != ' ') digits.push_back(c);
  }
  return digits.empty() ? 0 : std::stod(digits);
}

}  // namespace

BalanceMatch matchBalances(const std::map<std::string, double>& ours, const std::map<std::string, double>& theirs,
                           double tolerance) {
  BalanceMatch match;
  std::map<std::string, std::pair<double, double>> both;
  for (const auto& [account, value] : ours) both[account].first = value;
  for (const auto& [account, value] : theirs) both[account].second = value;
  for (const auto& [account, values] : both) {
    if (std::fabs(values.first) <= tolerance && std::fabs(values.second) <= tolerance) continue;
    ++match.accounts;
    if (std::fabs(values.first - values.second) > tolerance) {
      ++match.mismatched;
      if (match.examples.size() < 5) {
        char text[96];
        std::snprintf(text, sizeof text, ": %.2f vs %.2f", values.first, values.second);
        match.examples.push_back(account + text);
      }
    }
  }
  return match;
}

std::map<std::string, double> trialBalanceByAccount(BookServices& books) {
  const std::map<int64_t, std::string> names = journalAccountNames(books.db(), books.orgId());
  std::map<std::string, double> out;
  for (const Ledger& l : books.reports().getTrialBalance(books.orgId())) out[names.at(l.id)] += l.currentBalance;
  return out;
}

std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

bool toolInstalled(const std::string& tool) {
  return std::system(("command -v " + shellQuote(tool) + " > /dev/null 2>&1").c_str()) == 0;
}

PeerBalance runPeerBalance(const std::string& tool, const std::filesystem::path& journal,
                           const std::optional<std::string>& begin, const std::optional<std::string>& end,
                           const std::vector<std::string>& accountPatterns) {
  PeerBalance result;
  if (!toolInstalled(tool)) return result;
  result.ran = true;
  const bool hledger = tool == "hledger";
  std::string command = shellQuote(tool) + " -f " + shellQuote(journal.string()) + " bal --flat --no-total";
  command += hledger ? " -O csv" : " --balance-format '%(account)\\t%(quantity(display_total))\\n'";
  if (begin) command += " -b " + *begin;
  if (end) command += " -e " + *end;
  for (const std::string& pattern : accountPatterns) command += " " + shellQuote(pattern);
  command += " 2>&1";

  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    result.error = "could not start " + tool;
    return result;
  }
  std::string output;
  char buffer[1 << 14];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  result.millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = output.substr(0, 2000);
    return result;
  }
  std::istringstream lines(output);
  bool header = hledger;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (header) {
      header = false;
      continue;
    }
    std::string account;
    std::string amount;
    if (hledger) {
      // "account","balance": account names never hold a double quote (the journal writer replaces it).
      const size_t split = line.find("\",\"");
      if (split == std::string::npos) continue;
      account = line.substr(1, split - 1);
      amount = line.substr(split + 3);
    } else {
      const size_t split = line.rfind('\t');
      if (split == std::string::npos) continue;
      account = line.substr(0, split);
      amount = line.substr(split + 1);
    }
    try {
      result.balances[account] += parseAmount(amount);
    } catch (const std::exception&) {
      result.error = "unreadable amount in: " + line;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace quellix::gen
