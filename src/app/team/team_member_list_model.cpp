/*
 * Stores the rows for the team list, and every per-row lookup goes through the bounds check in
 * memberAt.
 */
#include "app/team/team_member_list_model.h"

namespace quellix::app {

void TeamMemberListModel::setMembers(std::vector<TeamMember> members) {
  beginResetModel();
  // The swap must stay between the begin and end calls, so that views drop their old indexes.
  members_ = std::move(members);
  endResetModel();
}

const TeamMember* TeamMemberListModel::memberAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= members_.size()) return nullptr;
  return &members_[static_cast<size_t>(index.row())];
}

int TeamMemberListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and rows in a flat list have no children.
  return parent.isValid() ? 0 : static_cast<int>(members_.size());
}

QVariant TeamMemberListModel::data(const QModelIndex& index, int role) const {
  const TeamMember* member = memberAt(index);
  if (!member) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(member->name);
  return {};
}

}  // namespace quellix::app
