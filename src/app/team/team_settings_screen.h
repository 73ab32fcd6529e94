#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/team_member.h"
#include "core/util/subscription.h"

class QListView;
class QStackedWidget;

namespace quellix::app {

class CustomButton;
class TeamMemberListModel;

// The owner's team page: the active members, adding and editing them through the member dialog,
// and deleting one after a confirmation and the owner's PIN.
class TeamSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TeamSettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  // Add (no member) or edit: needs the owner's PIN to be set, else leads to the security settings.
  void showMemberDialog(const std::optional<TeamMember>& existing);
  // Confirmation, then the owner's PIN, then the member is deactivated.
  void confirmDelete(const TeamMember& member);

  const std::vector<TeamMember>& members() const;
  QListView* list() const { return list_; }
  CustomButton* addButton() const { return add_; }
  // "loading", "error", "empty" or "list".
  QString shownState() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showMembers();
  void placeAddButton();

  ScreenContext context_;
  TeamMemberListModel* model_ = nullptr;
  QStackedWidget* states_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* error_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* listPage_ = nullptr;
  QListView* list_ = nullptr;
  CustomButton* add_ = nullptr;
  Subscription members_;
};

}  // namespace quellix::app
