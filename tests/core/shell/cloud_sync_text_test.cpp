/*
 * Checks the text composed for a finished cloud sync as one whole string: the sync's own line
 * first, then one line for each pull notice, joined by newlines with none at the end. The English
 * text is compared in full, so a changed word, quote mark or order fails here. The other languages
 * get a looser check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/shell/cloud_sync.h"

namespace quellix {
namespace {

using Notice = CatalogRemoteSyncService::PullNotice;

// Every product row the pull could not simply store is named after the sync's own line, in the
// order met, each in the words of what became of it.
TEST(CloudSyncText, NamesEveryProductThePullMergedLeftOrKeptAside) {
  const std::vector<Notice> notices = {{"Dal", "DAL-1", Notice::Kind::merged},
                                       {"Rice", "RICE-1", Notice::Kind::notUpdated},
                                       {"Rice (new pack)", "RICE-1", Notice::Kind::keptAside},
                                       {"Oil", "OIL-1", Notice::Kind::priceRefused}};
  EXPECT_EQ(cloudSyncDoneText(*lookupAppLocalizations("en"), notices),
            "Data successfully synced!\n"
            "“Dal” (SKU DAL-1) was also in the cloud under another record. The two are now one product.\n"
            "“Rice” was not updated from the cloud: its SKU there, RICE-1, belongs to another product here.\n"
            "“Rice (new pack)” (SKU RICE-1) from the cloud was kept aside: another product here holds its SKU. It "
            "is tried again at every sync.\n"
            "“Oil” (SKU OIL-1) from the cloud was kept aside: its selling price or cost price is not a number of "
            "zero or more. It is tried again at every sync.");
  for (const char* language : {"es", "ne", "hi", "bn"}) {
    const std::string text = cloudSyncDoneText(*lookupAppLocalizations(language), notices);
    // Translations are not compared word for word; it is enough that a product name and a SKU from
    // two different notices come through, so a translation can be reworded without touching this
    // test.
    for (const char* named : {"Rice (new pack)", "OIL-1"}) EXPECT_NE(text.find(named), std::string::npos) << language;
  }
}

}  // namespace
}  // namespace quellix
