#include "core/backend/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "core/backend/transport_error.h"
#include "core/util/shutdown.h"

namespace quellix {

namespace {

std::once_flag gCurlInit;

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// Collects the headers of the last response (a redirect or 100 Continue starts a new one).
size_t collectHeader(char* data, size_t size, size_t count, void* target) {
  auto* response = static_cast<HttpResponse*>(target);
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    response->headers.clear();
    response->reason.clear();
    // "HTTP/1.1 403 Forbidden": the reason is everything after the second space.
    auto first = line.find(' ');
    if (first != std::string_view::npos) {
      auto second = line.find(' ', first + 1);
      if (second != std::string_view::npos) response->reason = trimmed(line.substr(second + 1));
    }
    return size * count;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    response->headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

long clampMillis(std::chrono::milliseconds value) {
  return static_cast<long>(std::clamp<int64_t>(value.count(), 1, 24LL * 3600 * 1000));
}

// Called about once a second and as data moves: a transfer still running when the program
// leaves ends at once instead of holding the process until its time limit.
int stopWhenLeaving(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return shutdownRequested() ? 1 : 0; }

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

CurlTransport::CurlTransport() {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlTransport::send(const HttpRequest& request) {
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) throw TransportError("Could not start a network request.", false);
  CURL* curl = handle.get();

  HttpResponse response;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Signals cannot interrupt a name lookup on a worker thread safely.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, clampMillis(request.connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, clampMillis(request.totalTimeout));
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenLeaving);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto addHeader = [&headers](const std::string& line) {
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) throw TransportError("Could not start a network request.", false);
    (void)headers.release();
    headers.reset(next);
  };
  for (const auto& [name, value] : request.headers) addHeader(name + ": " + value);
  // Large uploads would otherwise wait for a "100 Continue" the server may never send.
  addHeader("Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    if (result == CURLE_ABORTED_BY_CALLBACK) {
      throw TransportError("The request was stopped because the program is closing.", false);
    }
    if (result == CURLE_OPERATION_TIMEDOUT) {
      throw TransportError("The server did not answer in time.", true);
    }
    std::string detail = errorText[0] ? errorText : curl_easy_strerror(result);
    throw TransportError("Could not reach the server: " + detail, false);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace quellix
