#include "core/db/schema.h"

#include <algorithm>
#include <stdexcept>

namespace quellix::db {

int SchemaBase::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return static_cast<int>(i);
  return -1;
}

const FieldDef& SchemaBase::field(std::string_view name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw std::logic_error(name_ + " has no field " + std::string(name));
  return fields_[static_cast<size_t>(i)];
}

const ChildListDef& SchemaBase::child(std::string_view name) const {
  for (const ChildListDef& c : children_)
    if (c.name == name) return c;
  throw std::logic_error(name_ + " has no embedded list " + std::string(name));
}

bool SchemaBase::keepsFolded(std::string_view field) const {
  return std::find(foldedFields_.begin(), foldedFields_.end(), field) != foldedFields_.end();
}

void SchemaBase::addFoldedField(const std::string& name) {
  if (field(name).kind != FieldKind::text) throw std::logic_error(name_ + "." + name + " is not a text field");
  if (!keepsFolded(name)) foldedFields_.push_back(name);
}

}  // namespace quellix::db
