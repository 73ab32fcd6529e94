#pragma once

#include <cstdint>
#include <string>

namespace quellix::standin {

// An e-mail the stand-in would have sent: kept in memory for the development page only.
struct SentMail {
  int64_t id = 0;
  std::string to;
  std::string type;    // "signup", "recovery", "magiclink"
  std::string link;    // opens the verification endpoint, which redirects like the real service
  int64_t sentAt = 0;  // microseconds since the epoch
};

}  // namespace quellix::standin
