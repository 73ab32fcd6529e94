#pragma once

#include <string>

#include "core/model/note.h"
#include "core/model/product.h"
#include "core/model/tracking_order.h"
#include "core/util/json.h"

namespace quellix::row_sync {

// The server rows of the three synchronised kinds. A pushed row carries every column, with an
// explicit null for an empty optional value, so that clearing a field locally clears it on the
// server too. Dates travel as UTC ISO-8601 text.
Json noteRow(const Note& note, const std::string& ownerId);
Json productRow(const Product& product, const std::string& ownerId);
Json trackingOrderRow(const TrackingOrder& order, const std::string& ownerId);

// Copy a pulled row's columns into a record (its sync markers are the caller's). Throw
// quellix::Error naming the column when a required one is missing or a value has the wrong type.
void applyNoteRow(Note& note, const JsonReader& row);
void applyProductRow(Product& product, const JsonReader& row);
void applyTrackingOrderRow(TrackingOrder& order, const JsonReader& row);

// A date as the server columns hold it: UTC ISO-8601 text ending in "Z".
std::string utcText(const DateTime& value);

}  // namespace quellix::row_sync
