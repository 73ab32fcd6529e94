/*
 * Draws a team row entirely with QPainter and handles the mouse on it, so a row has no child
 * widgets. paint and editorEvent fetch the member from TeamMemberListModel through the index, and
 * do nothing of their own if the model is of another type or the row is gone. Painting, clicks and
 * tooltips all take the button places from editRect and deleteRect, so an icon and its active area
 * move together. A click hands the member to the onAction callback, and the list itself is not
 * changed here.
 */
#include "app/team/team_member_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/theme/argb.h"

#include "app/kit/app_icons.h"
#include "app/kit/avatar_set.h"
#include "app/kit/qt_text.h"
#include "app/kit/ui_constants.h"
#include "app/team/team_member_list_model.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/team/team_last_login_text.h"

namespace quellix::app {

namespace {

constexpr int kMemberRowHeight = 76;
constexpr int kMemberAvatarSize = 40;

QString roleBadgeText(TeamMemberRole role) {
  switch (role) {
    case TeamMemberRole::owner: return QStringLiteral("Owner");
    case TeamMemberRole::admin: return QStringLiteral("Admin");
    case TeamMemberRole::member: return QStringLiteral("Member");
  }
  // Reached only by a value outside the three enumerators; the badge is then drawn with no text.
  return {};
}

}  // namespace

// The theme is copied, but l10n and clock are kept as references and must outlive the delegate.
// Both are used on later paints, not just here.
TeamMemberDelegate::TeamMemberDelegate(const ThemeData& theme, const AppLocalizations& l10n, const Clock& clock,
                                       std::function<void(const TeamMember&, Action)> onAction, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), l10n_(l10n), clock_(clock), onAction_(std::move(onAction)) {}

Argb TeamMemberDelegate::roleColour(const ThemeData& theme, TeamMemberRole role) {
  switch (role) {
    case TeamMemberRole::owner: return theme.colors.primary;
    case TeamMemberRole::admin: return theme.customColors.info;
    case TeamMemberRole::member: return theme.customColors.success;
  }
  return theme.colors.primary;
}

// Vertically centred and measured from the right edge. QRect::right() is left + width - 1, so a
// row at (0, 0) of 400 by 76 has right() 399 and centre y 37, which puts the button at (347, 19),
// 36 by 36.
QRect TeamMemberDelegate::deleteRect(const QRect& row) {
  return {row.right() - 16 - 36, row.center().y() - 18, 36, 36};
}

// A shift of 44 is the 36 px button plus an 8 px gap. With the delete button at x 347, the edit
// button starts at 303 and ends at 338.
QRect TeamMemberDelegate::editRect(const QRect& row) { return deleteRect(row).translated(-44, 0); }

// No width of its own: the list lays each row across its whole width.
QSize TeamMemberDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {0, kMemberRowHeight};
}

void TeamMemberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TeamMemberListModel*>(index.model());
  const TeamMember* member = model ? model->memberAt(index) : nullptr;
  // Must come before save(), since an early return after it would leave the painter's state stack
  // unbalanced.
  if (!member) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect row = option.rect;
  const Argb role = roleColour(theme_, member->role);
  const QColor roleQt = ThemeStyle::color(role);

  // The avatar: a bundled picture, else the name's initial in the role colour.
  const QRect avatar(row.left() + 16, row.center().y() - kMemberAvatarSize / 2, kMemberAvatarSize, kMemberAvatarSize);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(role, 0.1)));
  painter->drawEllipse(avatar);
  const QString avatarName = QString::fromStdString(member->avatarPath.value_or(""));
  const QString picture = AvatarSet::resourcePath(avatarName);
  // An empty resource path means there is no bundled picture for this name, which includes a
  // member without an avatarPath; the initial is drawn instead.
  if (!picture.isEmpty()) {
    QPainterPath clip;
    clip.addEllipse(avatar);
    painter->setClipPath(clip);
    painter->drawPixmap(avatar, appSvgPixmap(picture, kMemberAvatarSize));
    // The clip has to end here, because the name, badge, status and buttons all lie outside the
    // avatar's circle and would not appear.
    painter->setClipping(false);
  } else {
    QFont initial = ThemeStyle::font(theme_.textTheme.titleMedium);
    initial.setBold(true);
    painter->setFont(initial);
    painter->setPen(roleQt);
    // Trimmed first so that leading blanks don't become the initial: "  anna" gives "A", and a
    // name of blanks only gives "?".
    const QString name = QString::fromStdString(member->name).trimmed();
    painter->drawText(avatar, Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
  }

  // The name and the role badge.
  const int textLeft = avatar.right() + 16;
  QFont nameFont = ThemeStyle::font(theme_.textTheme.bodyLarge);
  nameFont.setBold(true);
  painter->setFont(nameFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  // Both text lines stop 12 px before the edit button. In a row 400 wide starting at 0, textLeft
  // is 71 and textRight is 291.
  const int textRight = editRect(row).left() - 12;
  const QFontMetrics nameMetrics(nameFont);
  // The 80 px held back are for the badge: an 8 px gap, 12 px of padding and up to 60 px of badge
  // text. With 71 and 291 the name gets 140 px before it is elided. A narrow row would make the
  // width negative, hence the floor of 0.
  const QString name = nameMetrics.elidedText(QString::fromStdString(member->name), Qt::ElideRight,
                                              std::max(0, textRight - textLeft - 80));
  const int nameTop = row.center().y() - nameMetrics.height() - 2;
  painter->drawText(QRect(textLeft, nameTop, nameMetrics.horizontalAdvance(name), nameMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, name);
  QFont badgeFont = nameFont;
  badgeFont.setPixelSize(11);
  const QFontMetrics badgeMetrics(badgeFont);
  const QString badge = roleBadgeText(member->role);
  // Placed after the elided name's measured width, not at a fixed column, so the badge follows
  // short names closely. The box is 18 px high and centred on the name line.
  const QRect badgeBox(textLeft + nameMetrics.horizontalAdvance(name) + 8, nameTop + (nameMetrics.height() - 18) / 2,
                       badgeMetrics.horizontalAdvance(badge) + 12, 18);
  painter->setBrush(ThemeStyle::color(withOpacity(role, 0.1)));
  painter->setPen(QPen(ThemeStyle::color(withOpacity(role, 0.3)), 1));
  painter->drawRoundedRect(badgeBox, 4, 4);
  painter->setFont(badgeFont);
  painter->setPen(roleQt);
  painter->drawText(badgeBox, Qt::AlignCenter, badge);

  // The status and the last login.
  QFont small = ThemeStyle::font(theme_.textTheme.bodySmall);
  small.setPixelSize(12);
  painter->setFont(small);
  const QFontMetrics smallMetrics(small);
  const int statusTop = row.center().y() + 4;
  const Argb statusColour = member->isActive ? theme_.customColors.success : theme_.colors.error;
  const QString statusText = qtText(member->isActive ? l10n_.active() : l10n_.inactive());
  // x is a running pen position: each icon takes 18 px (14 plus a gap of 4), and the status text
  // its own width plus 12. The last login therefore starts further right when the translated
  // status is longer.
  int x = textLeft;
  painter->drawPixmap(x, statusTop, appIconPixmap(member->isActive ? QStringLiteral("circle-check")
                                                                   : QStringLiteral("circle-x"),
                                                  ThemeStyle::color(statusColour), 14));
  x += 18;
  painter->setPen(ThemeStyle::color(statusColour));
  painter->drawText(QRect(x, statusTop - 1, smallMetrics.horizontalAdvance(statusText) + 2, 16),
                    Qt::AlignLeft | Qt::AlignVCenter, statusText);
  x += smallMetrics.horizontalAdvance(statusText) + 12;
  // A member who has no recorded login gets the status alone, without the clock icon.
  if (member->lastLoginAt) {
    // Worked out against the clock on each paint, so the wording moves on only when the row is
    // repainted.
    const QString when = QString::fromStdString(
        l10n_.lastLogin(formatTeamLastLogin(clock_.now(), *member->lastLoginAt)));
    painter->drawPixmap(x, statusTop, appIconPixmap(QStringLiteral("clock"),
                                                    ThemeStyle::color(theme_.colors.onSurfaceVariant), 14));
    x += 18;
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    // The last login takes what is left up to textRight; when the status has used it all, the
    // width is 0 rather than negative.
    painter->drawText(QRect(x, statusTop - 1, std::max(0, textRight - x), 16), Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(when, Qt::ElideRight, std::max(0, textRight - x)));
  }

  // The actions.
  const QRect edit = editRect(row);
  // Subtracting 10 from the centre in each direction centres a 20 px icon in its 36 px button.
  painter->drawPixmap(edit.center() - QPoint(10, 10), UIConstants::editIcon());
  painter->drawPixmap(deleteRect(row).center() - QPoint(10, 10),
                      appIconPixmap(QStringLiteral("trash-2"), ThemeStyle::color(theme_.colors.error), 20));
  painter->restore();
}

bool TeamMemberDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  // Only a release acts, so a press alone does not open a dialog. Other events go to the base
  // class.
  if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
  const auto* list = qobject_cast<const TeamMemberListModel*>(model);
  const TeamMember* member = list ? list->memberAt(index) : nullptr;
  // Without a member or a callback the event is reported as unhandled.
  if (!member || !onAction_) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  // A copy: the action may change the list under the row.
  const TeamMember chosen = *member;
  if (editRect(option.rect).contains(at)) {
    onAction_(chosen, Action::edit);
    return true;
  }
  if (deleteRect(option.rect).contains(at)) {
    onAction_(chosen, Action::remove);
    return true;
  }
  // A release elsewhere on the row is left unhandled.
  return false;
}

// Tests the same rectangles as the clicks, in the view's coordinates, while the tooltip itself
// needs the global position. Anywhere else the base class decides.
bool TeamMemberDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (editRect(option.rect).contains(event->pos())) {
    QToolTip::showText(event->globalPos(), qtText(l10n_.editMember()), view);
    return true;
  }
  if (deleteRect(option.rect).contains(event->pos())) {
    QToolTip::showText(event->globalPos(), qtText(l10n_.deleteMember()), view);
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace quellix::app
