#include "core/backend/rest_client.h"

#include "core/backend/auth_client.h"
#include "core/backend/url_text.h"

namespace quellix {

namespace {

std::string tablePath(const std::string& table) { return "/rest/v1/" + url::encodeComponent(table); }

std::string preferReturn(RestClient::Returning returning) {
  return returning == RestClient::Returning::representation ? "return=representation" : "return=minimal";
}

BackendError unexpected(const std::string& what) {
  return BackendError(what, BackendError::Service::rest, BackendError::Kind::reply);
}

Json parseRows(const HttpResponse& response) {
  if (response.body.empty()) return Json::array();
  Json json = parseJsonOrDiscarded(response.body);
  if (json.is_discarded()) throw unexpected("The table service sent a reply that could not be read.");
  if (json.is_object()) return Json::array({json});
  if (!json.is_array()) throw unexpected("The table service sent rows in an unexpected form.");
  return json;
}

}  // namespace

Json RestClient::select(const std::string& table, const RestQuery& query) {
  BackendHttp::Call call;
  call.service = BackendError::Service::rest;
  call.path = tablePath(table) + "?" + query.toQueryString();
  call.bearer = auth_.accessTokenForCall();
  call.headers.emplace_back("Accept", "application/json");
  return parseRows(http_.sendExpectingSuccess(call));
}

std::optional<Json> RestClient::selectMaybeSingle(const std::string& table, const RestQuery& query) {
  Json rows = select(table, query);
  if (rows.empty()) return std::nullopt;
  if (rows.size() > 1) {
    throw BackendError(
        "Expected at most one row from " + table + " but the server returned " + std::to_string(rows.size()) + ".",
        BackendError::Service::rest, BackendError::Kind::reply, 406, "PGRST116");
  }
  return rows.front();
}

Json RestClient::selectSingle(const std::string& table, const RestQuery& query) {
  Json rows = select(table, query);
  if (rows.size() != 1) {
    throw BackendError(
        "Expected exactly one row from " + table + " but the server returned " + std::to_string(rows.size()) + ".",
        BackendError::Service::rest, BackendError::Kind::reply, 406, "PGRST116");
  }
  return rows.front();
}

Json RestClient::write(const std::string& method, const std::string& path, const Json& body,
                       const std::string& prefer) {
  BackendHttp::Call call;
  call.service = BackendError::Service::rest;
  call.method = method;
  call.path = path;
  call.bearer = auth_.accessTokenForCall();
  call.headers.emplace_back("Content-Type", "application/json");
  call.headers.emplace_back("Accept", "application/json");
  call.headers.emplace_back("Prefer", prefer);
  call.body = body.dump();
  return parseRows(http_.sendExpectingSuccess(call));
}

Json RestClient::insert(const std::string& table, const Json& rows, Returning returning) {
  if (!rows.is_object() && !rows.is_array()) throw Error("Rows to insert must be an object or an array.");
  return write("POST", tablePath(table), rows, preferReturn(returning));
}

Json RestClient::update(const std::string& table, const Json& values, const RestQuery& filter, Returning returning) {
  if (!values.is_object()) throw Error("The values of an update must be an object.");
  // An update without a filter would rewrite every row the account can see.
  if (!filter.hasFilters()) throw Error("An update needs at least one filter.");
  return write("PATCH", tablePath(table) + "?" + filter.toQueryString(false), values, preferReturn(returning));
}

Json RestClient::upsert(const std::string& table, const Json& rows, const std::string& onConflict,
                        bool ignoreDuplicates, Returning returning) {
  if (!rows.is_object() && !rows.is_array()) throw Error("Rows to upsert must be an object or an array.");
  std::string path = tablePath(table);
  if (!onConflict.empty()) path += "?on_conflict=" + url::encodeComponent(onConflict);
  std::string prefer = std::string(ignoreDuplicates ? "resolution=ignore-duplicates" : "resolution=merge-duplicates") +
                       "," + preferReturn(returning);
  return write("POST", path, rows, prefer);
}

}  // namespace quellix
