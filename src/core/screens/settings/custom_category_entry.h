#pragma once

#include <string>

namespace quellix {

class LocalStorageService;
class ProductCategoryService;

// The custom categories dialog's "Add": stores the trimmed name as a category of the organisation
// unless one of that name exists in any letter case. A category of that name deleted earlier is
// brought back, so that adding it again shows it. False when the text was blank (the field keeps
// it); true once the name is taken care of and the field may be cleared.
bool addCustomCategory(ProductCategoryService& categories, LocalStorageService& storage, const std::string& orgId,
                       const std::string& text);

}  // namespace quellix
