#pragma once

#include <chrono>
#include <string>

namespace quellix {

// Where the backend is and how long its calls may take.
struct BackendConfig {
  std::string url;      // "https://xyz.supabase.co" or "http://127.0.0.1:54321"; no trailing slash needed
  std::string anonKey;  // the public key sent as "apikey" with every call
  std::chrono::milliseconds connectTimeout{10'000};
  // Total limit of authentication, table and function calls.
  std::chrono::milliseconds requestTimeout{30'000};
  // Total limit of storage uploads and downloads, which carry whole backup files.
  std::chrono::milliseconds transferTimeout{300'000};
  // A session is refreshed before use when it expires within this margin.
  std::chrono::seconds refreshMargin{60};
};

}  // namespace quellix
