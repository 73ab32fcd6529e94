#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quellix::gen {

class BookServices;

// One run of `hledger bal` or `ledger bal` over a text journal.
struct PeerBalance {
  bool ran = false;                        // false: the tool is not installed
  bool ok = false;                         // it exited 0 and its output was read
  double millis = 0;                       // wall time of the whole run (reading the journal included)
  std::map<std::string, double> balances;  // account -> debit − credit; zero balances are absent
  std::string error;
};

bool toolInstalled(const std::string& tool);

// Runs `tool` ("hledger" or "ledger") for the flat balance of every account of `journal`, or of
// the accounts matching `accountPatterns` over postings dated on or after `begin` and before
// `end` (YYYY-MM-DD) when given.
PeerBalance runPeerBalance(const std::string& tool, const std::filesystem::path& journal,
                           const std::optional<std::string>& begin = std::nullopt,
                           const std::optional<std::string>& end = std::nullopt,
                           const std::vector<std::string>& accountPatterns = {});

// How two sets of balances by account agree: an account absent from one side counts as 0 there.
struct BalanceMatch {
  int64_t accounts = 0;
  int64_t mismatched = 0;
  std::vector<std::string> examples;  // the first few mismatches, as "account: ours vs theirs"
  bool matches() const { return mismatched == 0; }
};
BalanceMatch matchBalances(const std::map<std::string, double>& ours, const std::map<std::string, double>& theirs,
                           double tolerance = 0.005);

// The trial balance by text-journal account (see journalAccountNames), to hold against a peer's.
std::map<std::string, double> trialBalanceByAccount(BookServices& books);

// Quotes `text` for /bin/sh.
std::string shellQuote(const std::string& text);

}  // namespace quellix::gen
