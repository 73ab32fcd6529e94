#pragma once

#include <optional>
#include <string>

#include "core/backend/backend_http.h"
#include "core/backend/rest_query.h"
#include "core/util/json.h"

namespace quellix {

class AuthClient;

// The REST interface over the backend's tables, called as the signed-in user (or with the
// public key when nobody is signed in). Every call throws BackendError on failure.
class RestClient {
 public:
  enum class Returning { minimal, representation };

  RestClient(const BackendHttp& http, AuthClient& auth) : http_(http), auth_(auth) {}

  // The matching rows as a JSON array.
  Json select(const std::string& table, const RestQuery& query = {});
  // None for no row; more than one row fails.
  std::optional<Json> selectMaybeSingle(const std::string& table, const RestQuery& query);
  // Exactly one row, else fails.
  Json selectSingle(const std::string& table, const RestQuery& query);

  // `rows` is one object or an array of them. With `representation` the stored rows come
  // back as an array; otherwise an empty array.
  Json insert(const std::string& table, const Json& rows, Returning returning = Returning::minimal);
  // Sets `values` on the rows matching `filter`, which must hold at least one filter.
  Json update(const std::string& table, const Json& values, const RestQuery& filter,
              Returning returning = Returning::minimal);
  // Inserts, or on a clash of `onConflict` merges the given columns into the existing row
  // ("resolution=merge-duplicates"); with `ignoreDuplicates` an existing row is left alone.
  Json upsert(const std::string& table, const Json& rows, const std::string& onConflict, bool ignoreDuplicates = false,
              Returning returning = Returning::minimal);

 private:
  Json write(const std::string& method, const std::string& path, const Json& body, const std::string& prefer);

  const BackendHttp& http_;
  AuthClient& auth_;
};

}  // namespace quellix
