#include <httplib.h>

#include "backend/iso_time.h"
#include "backend/request_body.h"
#include "backend/routes.h"
#include "backend/server_context.h"

namespace quellix::standin {

namespace {

constexpr char kResetFunction[] = "reset-organization-v4";
// An organisation may be reset only within this time of its creation on the server.
constexpr int64_t kResetWindowMicros = int64_t{90} * 24 * 3600 * 1'000'000;
// The tables whose rows belong to one organisation and go with a reset.
constexpr const char* kOrganisationTables[] = {"products", "notes", "tracking_orders"};

class FunctionRoutes {
 public:
  explicit FunctionRoutes(ServerContext& context) : ctx_(context) {}

  void install(httplib::Server& http) {
    http.Post(R"(/functions/v1/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { invoke(q, r); });
  }

 private:
  void invoke(const httplib::Request& request, httplib::Response& response) {
    if (!ctx_.checkApiKey(request, response)) return;
    if (!request.has_header("Authorization")) {
      return sendJson(response, 401, {{"code", 401}, {"message", "Missing authorization header"}});
    }
    Caller caller = ctx_.caller(request);
    if (caller.status == Caller::Status::invalid) {
      return sendJson(response, 401, {{"code", 401}, {"message", "Invalid JWT"}});
    }
    if (request.matches[1] != kResetFunction) {
      return sendJson(response, 404, {{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}});
    }
    resetOrganization(caller, request, response);
  }

  void resetOrganization(const Caller& caller, const httplib::Request& request, httplib::Response& response) {
    if (!caller.isUser()) return sendJson(response, 401, {{"error", "Unauthorized"}});
    Json body = parseBody(request.body);
    if (!body.is_object() || !body.contains("org_id") || !body["org_id"].is_string() ||
        body["org_id"].get<std::string>().empty()) {
      return sendJson(response, 400, {{"error", "org_id is required"}});
    }
    std::string orgId = body["org_id"].get<std::string>();
    enum class Refusal { none, notOwned, windowClosed };
    Refusal refusal = Refusal::none;
    std::optional<Json> deleted = ctx_.state.transaction([&]() -> std::optional<Json> {
      auto organisation = ctx_.state.row("organizations", orgId);
      // Someone else's organisation is reported exactly like a missing one.
      if (!organisation || organisation->ownerId != caller.userId) {
        refusal = Refusal::notOwned;
        return std::nullopt;
      }
      if (!withinResetWindow(organisation->data)) {
        refusal = Refusal::windowClosed;
        return std::nullopt;
      }
      Json counts = Json::object();
      for (const char* table : kOrganisationTables) {
        int64_t count = 0;
        for (const auto& row : ctx_.state.rows(table, caller.userId)) {
          auto it = row.data.find("org_id");
          if (it != row.data.end() && it->is_string() && it->get<std::string>() == orgId) {
            ctx_.state.deleteRow(table, row.key);
            ++count;
          }
        }
        counts[table] = count;
      }
      return counts;
    });
    if (refusal == Refusal::windowClosed) {
      return sendJson(response, 403,
                      {{"error", "The reset window has expired: an organization can be reset only within 90 days of "
                                 "its creation."}});
    }
    if (!deleted) return sendJson(response, 403, {{"error", "Organization not found or not owned by you"}});
    ctx_.log("reset-organization-v4: organisation reset for one account");
    sendJson(response, 200, {{"success", true}, {"org_id", orgId}, {"deleted", *deleted}});
  }

  // The server's own creation time of the row; a row without a readable one is never reset.
  bool withinResetWindow(const Json& organisation) const {
    auto created = organisation.find("created_at");
    if (created == organisation.end() || !created->is_string()) return false;
    std::optional<int64_t> createdAt = parseTimestamp(created->get<std::string>());
    return createdAt && ctx_.nowMicros() - *createdAt < kResetWindowMicros;
  }

  ServerContext& ctx_;
};

}  // namespace

void installFunctionRoutes(httplib::Server& http, ServerContext& context) {
  auto routes = std::make_shared<FunctionRoutes>(context);
  routes->install(http);
  context.keepAlive(routes);
}

}  // namespace quellix::standin
