/*
 * Flat model shared by the team page and its delegate. data() offers only the name, while memberAt
 * gives the whole member as a pointer into members_, valid until the next setMembers; null means
 * no such row.
 */
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "core/model/team_member.h"

namespace quellix::app {

// The active team as rows of the team settings list.
class TeamMemberListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setMembers(std::vector<TeamMember> members);
  const std::vector<TeamMember>& members() const { return members_; }
  const TeamMember* memberAt(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<TeamMember> members_;
};

}  // namespace quellix::app
