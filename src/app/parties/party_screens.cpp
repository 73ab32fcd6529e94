#include "app/parties/party_screens.h"

#include "app/parties/customer_screen.h"
#include "app/parties/vendor_history_screen.h"
#include "app/parties/vendor_screen.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerPartyScreens(ScreenRegistry& registry) {
  registry.add<CustomerScreen>("CustomerScreen");
  registry.add<VendorScreen>("VendorScreen");
  // The router admits this page only with a vendor as its extra object.
  registry.add("VendorHistoryScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    const auto* vendor = std::any_cast<Vendor>(&page.extra);
    if (!vendor) return nullptr;
    return new VendorHistoryScreen(context, *vendor, parent);
  });
}

}  // namespace quellix::app
