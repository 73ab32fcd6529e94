#include <httplib.h>

#include "backend/iso_time.h"
#include "backend/routes.h"
#include "backend/server_context.h"
#include "backend/server_crypto.h"
#include "core/util/html_text.h"

namespace quellix::standin {

namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
         "</title><style>body{font-family:sans-serif;margin:2em;max-width:60em}table{border-collapse:collapse}"
         "td,th{border:1px solid #ccc;padding:.3em .6em;text-align:left}code{word-break:break-all}</style>"
         "</head><body>" +
         body + "</body></html>";
}

// The e-mails hold working sign-in links: without the page's key the page does not exist.
bool knowsKey(const ServerContext& ctx, const httplib::Request& request, httplib::Response& response) {
  if (!ctx.devMailKey.empty() && constantTimeEquals(request.get_param_value("key"), ctx.devMailKey)) return true;
  response.status = 404;
  response.set_content("Not found", "text/plain; charset=utf-8");
  return false;
}

}  // namespace

void installPageRoutes(httplib::Server& http, ServerContext& context) {
  ServerContext* ctx = &context;
  // The site address: links land here when their redirect address was not allowed.
  http.Get("/", [ctx](const httplib::Request& request, httplib::Response& response) {
    std::string body = "<h1>Quellix Ledger backend stand-in</h1>";
    if (request.has_param("error")) {
      std::string description = request.get_param_value("error_description");
      body += "<p>The link could not be used: " +
              htmlEscape(description.empty() ? request.get_param_value("error") : description) + "</p>";
    } else if (request.has_param("code")) {
      body += "<p>The link was opened. Return to Quellix Ledger and sign in.</p>";
    } else {
      body += "<p>This server answers the program's backend calls on this machine.</p>";
    }
    if (ctx->options.dev) body += "<p>The e-mails sent are listed at the address the server printed at start.</p>";
    response.set_content(page("Quellix Ledger backend", body), "text/html; charset=utf-8");
  });
  if (!context.options.dev) return;

  http.Get("/dev/mail.json", [ctx](const httplib::Request& request, httplib::Response& response) {
    if (!knowsKey(*ctx, request, response)) return;
    Json list = Json::array();
    auto mails = ctx->mails();
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
      list.push_back({{"id", it->id},
                      {"to", it->to},
                      {"type", it->type},
                      {"link", it->link},
                      {"sent_at", formatTimestampZ(it->sentAt)}});
    }
    sendJson(response, 200, list);
  });
  http.Get("/dev/mail", [ctx](const httplib::Request& request, httplib::Response& response) {
    if (!knowsKey(*ctx, request, response)) return;
    auto mails = ctx->mails();
    std::string body = "<h1>E-mails sent</h1><p>Newest first. Opening a link does what the e-mail's link would.</p>";
    if (mails.empty()) {
      body += "<p>None yet.</p>";
    } else {
      body += "<table><tr><th>Sent</th><th>To</th><th>Kind</th><th>Link</th></tr>";
      for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
        body += "<tr><td>" + htmlEscape(formatTimestampZ(it->sentAt)) + "</td><td>" + htmlEscape(it->to) + "</td><td>" +
                htmlEscape(it->type) + "</td><td><a href=\"" + htmlEscape(it->link) + "\">open</a><br><code>" +
                htmlEscape(it->link) + "</code></td></tr>";
      }
      body += "</table>";
    }
    response.set_content(page("E-mails sent", body), "text/html; charset=utf-8");
  });
}

}  // namespace quellix::standin
