#pragma once

namespace quellix {

class ProviderContainer;

// After a wholesale change of the database (a backup import, an organisation reset) every cached
// figure and list may describe books that are gone. Drops them all, in a fixed order, families
// as a whole: the organisation, the dashboard and recent activity, products and stock, invoice
// lists, ledgers, groups and journal, parties, and the financial statements. Screens that watch
// them rebuild at once and show the new books.
void invalidateDataProviders(ProviderContainer& container);

}  // namespace quellix
