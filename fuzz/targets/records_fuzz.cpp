// The JSON form of one record, the unit a backup is made of. The first byte picks the record
// type, the rest is JSON text. A record that is read must survive being written and read back
// unchanged: an export followed by an import may not lose or refuse what the import accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/invoice_line.h"
#include "core/model/journal_line.h"
#include "core/model/ledger_database.h"
#include "core/model/tracking_order_item.h"
#include "core/util/clock.h"
#include "support/fuzz_backup.h"

namespace {

using namespace quellix;

const FakeClock& fuzzClock() {
  static const FakeClock clock(DateTime::utc(2024, 6, 15, 4, 45));
  return clock;
}

template <typename T>
T read(const Json& json) {
  if constexpr (std::is_same_v<T, TrackingOrder>) {
    return TrackingOrder::fromJson(json, fuzzClock());
  } else {
    return T::fromJson(json);
  }
}

template <typename T>
void roundTrip(const Json& json) {
  fuzz::expectOnlyQuellixErrors([&] {
    const T record = read<T>(json);
    const Json written = record.toJson();
    Json again;
    try {
      again = read<T>(written).toJson();
    } catch (const std::exception& e) {
      const std::string text = "a record written as " + written.dump(-1, ' ', false, Json::error_handler_t::replace) +
                               " cannot be read back: " + e.what();
      fuzz::unexpectedException(text.c_str());
    }
    if (again != written) {
      const std::string text = "a record written as " + written.dump(-1, ' ', false, Json::error_handler_t::replace) +
                               " reads back as " + again.dump(-1, ' ', false, Json::error_handler_t::replace);
      fuzz::unexpectedException(text.c_str());
    }
  });
}

using Reader = void (*)(const Json&);
constexpr Reader kReaders[] = {
    roundTrip<Organization>, roundTrip<UserProfile>,   roundTrip<AccountGroup>,    roundTrip<Ledger>,
    roundTrip<JournalEntry>, roundTrip<Product>,       roundTrip<ProductCategory>, roundTrip<Vendor>,
    roundTrip<Customer>,     roundTrip<StockEntry>,    roundTrip<Invoice>,         roundTrip<Note>,
    roundTrip<TeamMember>,   roundTrip<TrackingOrder>, roundTrip<Expense>,         roundTrip<Voucher>,
    roundTrip<Employee>,     roundTrip<PayrollEntry>,  roundTrip<JournalLine>,     roundTrip<InvoiceLine>,
    roundTrip<TrackingOrderItem>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Reader reader = kReaders[data[0] % std::size(kReaders)];
  const Json json = Json::parse(data + 1, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  reader(json);
  return 0;
}
