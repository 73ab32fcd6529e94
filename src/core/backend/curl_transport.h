#pragma once

#include "core/backend/http_transport.h"

namespace quellix {

// HttpTransport over libcurl: one easy handle per request, so concurrent calls share
// nothing. Loopback addresses never go through a proxy.
class CurlTransport final : public HttpTransport {
 public:
  CurlTransport();
  HttpResponse send(const HttpRequest& request) override;
};

}  // namespace quellix
