#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "app/theme/theme_data.h"
#include "core/model/team_member.h"
#include "core/util/clock.h"

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

// One row of the team list, painted: avatar in the role colour, name with the role badge, the
// status with the last login, and the edit and delete buttons at the end.
class TeamMemberDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Action { edit, remove };

  TeamMemberDelegate(const ThemeData& theme, const AppLocalizations& l10n, const Clock& clock,
                     std::function<void(const TeamMember&, Action)> onAction, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Where a row's buttons are.
  static QRect editRect(const QRect& row);
  static QRect deleteRect(const QRect& row);
  // The colour a role is drawn in: owner primary, admin info, member success.
  static Argb roleColour(const ThemeData& theme, TeamMemberRole role);

 private:
  ThemeData theme_;
  const AppLocalizations& l10n_;
  const Clock& clock_;
  std::function<void(const TeamMember&, Action)> onAction_;
};

}  // namespace quellix::app
