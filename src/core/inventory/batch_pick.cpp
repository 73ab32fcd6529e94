#include "core/inventory/batch_pick.h"

#include "core/util/error.h"

namespace quellix {

std::string BatchPick::label() const {
  if (batchNumber && !batchNumber->empty()) return *batchNumber;
  return std::to_string(stockEntryId);
}

Json BatchPick::toMap() const {
  Json map = Json::object();
  map["stockEntryId"] = stockEntryId;
  map["quantity"] = quantity;
  map["unitCost"] = unitCost;
  map["batchNumber"] = batchNumber ? Json(*batchNumber) : Json(nullptr);
  map["expiryDate"] = expiryDate ? Json(expiryDate->toIso8601()) : Json(nullptr);
  return map;
}

BatchPick BatchPick::fromMap(const Json& map) {
  if (!map.is_object()) throw Error("A batch pick must be a map of its fields.");
  const auto number = [&](const char* key) -> double {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number()) {
      throw Error(std::string("A batch pick needs a number under \"") + key + "\".");
    }
    return it->get<double>();
  };
  BatchPick pick;
  const auto id = map.find("stockEntryId");
  if (id == map.end() || !id->is_number_integer()) throw Error("A batch pick needs an integer \"stockEntryId\".");
  pick.stockEntryId = id->get<int64_t>();
  pick.quantity = number("quantity");
  pick.unitCost = number("unitCost");
  if (const auto it = map.find("batchNumber"); it != map.end() && !it->is_null()) {
    if (!it->is_string()) throw Error("A batch pick's \"batchNumber\" must be text.");
    pick.batchNumber = it->get<std::string>();
  }
  if (const auto it = map.find("expiryDate"); it != map.end() && !it->is_null()) {
    if (!it->is_string()) throw Error("A batch pick's \"expiryDate\" must be a date text.");
    pick.expiryDate = DateTime::parse(it->get<std::string>());
  }
  return pick;
}

}  // namespace quellix
