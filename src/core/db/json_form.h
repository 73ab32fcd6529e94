#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/db/schema.h"
#include "core/util/error.h"
#include "core/util/json.h"

namespace quellix::db {

// The JSON form of a record type, declared as its keys in writing order with the rule each key
// follows when read. Values are converted by the schema's fields, so the JSON and the stored form
// can never disagree on a field's type.
template <typename T>
class JsonForm {
 public:
  using Reader = std::function<void(T&, const Json* value)>;  // value: null when absent or JSON null
  using Writer = std::function<Json(const T&)>;

  // `what` names the record in error messages; `withId` writes `id` first and reads it back.
  JsonForm(std::shared_ptr<const Schema<T>> schema, std::string what, bool withId)
      : schema_(std::move(schema)), what_(std::move(what)), withId_(withId) {}

  // Must be present and not null.
  JsonForm& required(const std::string& key) { return add(key, Rule::required, Json()); }
  // Absent and null both mean "no value".
  JsonForm& optional(const std::string& key) { return add(key, Rule::optional, Json()); }
  // Absent or null reads as `fallback` (converted like a present value).
  JsonForm& withDefault(const std::string& key, Json fallback) { return add(key, Rule::defaulted, std::move(fallback)); }
  // A key with its own conversion both ways.
  JsonForm& custom(const std::string& key, Writer write, Reader read) {
    Key k{key, Rule::custom, Json(), std::move(write), std::move(read), nullptr, {}};
    keys_.push_back(std::move(k));
    return *this;
  }

  Json toJson(const T& record) const {
    Json out = Json::object();
    if constexpr (requires { record.id; }) {
      if (withId_) out["id"] = record.id;
    }
    for (const Key& k : keys_) out[k.key] = k.rule == Rule::custom ? k.write(record) : k.field->toJson(&record);
    return out;
  }

  // Throws quellix::Error when a required key is missing or null or a value has the wrong type.
  T fromJson(const Json& json) const {
    const JsonReader reader(json, what_);
    T record;
    if constexpr (requires { record.id; }) {
      if (withId_) {
        if (auto id = reader.optionalInt("id")) record.id = *id;
      }
    }
    // Objects usually hold their keys in the order they are written, so each key is looked for
    // from the one after the key found last: one comparison per key instead of a scan.
    const Json::object_t& object = json.get_ref<const Json::object_t&>();
    const auto members = object.begin();
    const size_t n = object.size();
    size_t next = 0;
    const auto find = [&](const std::string& key) -> const Json* {
      for (size_t step = 0; step < n; ++step) {
        const size_t at = next + step < n ? next + step : next + step - n;
        if (members[at].first == key) {
          next = at + 1;
          return members[at].second.is_null() ? nullptr : &members[at].second;
        }
      }
      return nullptr;
    };
    for (const Key& k : keys_) {
      const Json* value = find(k.key);
      if (k.rule == Rule::custom) {
        k.read(record, value);
        continue;
      }
      if (value != nullptr) {
        k.field->fromJson(&record, *value, k.label);
      } else if (k.rule == Rule::required) {
        throw Error(k.label + " is missing.");
      } else if (k.rule == Rule::optional) {
        k.field->clear(&record);
      } else {
        k.field->fromJson(&record, k.fallback, k.label);
      }
    }
    return record;
  }

 private:
  enum class Rule { required, optional, defaulted, custom };
  struct Key {
    std::string key;
    Rule rule;
    Json fallback;
    Writer write;
    Reader read;
    // The schema's field of a key that is not custom, and its name in error messages.
    const FieldDef* field;
    std::string label;
  };

  JsonForm& add(const std::string& key, Rule rule, Json fallback) {
    const FieldDef* field = &schema_->field(key);  // a key must name a field
    keys_.push_back(Key{key, rule, std::move(fallback), nullptr, nullptr, field, what_ + " field \"" + key + "\""});
    return *this;
  }

  std::shared_ptr<const Schema<T>> schema_;
  std::string what_;
  bool withId_;
  std::vector<Key> keys_;
};

}  // namespace quellix::db
