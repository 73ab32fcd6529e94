#pragma once

#include <string_view>

// Who makes the program and where to reach them: values of the build, set with
// -DQUELLIX_MAKER_NAME="..." and the like; the defaults below serve builds that set none.
#ifndef QUELLIX_MAKER_NAME
#define QUELLIX_MAKER_NAME "Quellix Labs"
#endif
#ifndef QUELLIX_DEVELOPER_NAME
#define QUELLIX_DEVELOPER_NAME "the Quellix Ledger team"
#endif
#ifndef QUELLIX_CONTACT_EMAIL
#define QUELLIX_CONTACT_EMAIL "hello@quellix.app"
#endif
#ifndef QUELLIX_SUPPORT_EMAIL
#define QUELLIX_SUPPORT_EMAIL "support@quellix.app"
#endif

namespace quellix {

struct AboutInfo {
  std::string_view makerName = QUELLIX_MAKER_NAME;
  std::string_view developerName = QUELLIX_DEVELOPER_NAME;
  std::string_view contactEmail = QUELLIX_CONTACT_EMAIL;
  std::string_view supportEmail = QUELLIX_SUPPORT_EMAIL;
};

}  // namespace quellix
