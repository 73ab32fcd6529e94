#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quellix {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  std::chrono::milliseconds connectTimeout{10'000};
  // Limit for the whole exchange, connecting included.
  std::chrono::milliseconds totalTimeout{30'000};
};

struct HttpResponse {
  int status = 0;
  std::string reason;  // the status line's reason phrase; may be empty
  HttpHeaders headers;
  std::string body;

  // The first header of that name (case-insensitive), or empty.
  std::string header(std::string_view name) const;
};

// Sends one HTTP request. Implementations must be callable from several threads at once.
// A reply of any status is returned; a failure to get one throws TransportError.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace quellix
