#include "app/auth/profile_switcher_screen.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/avatar_set.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_loading_state.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/security/pin_modal_dialog.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/navigation/app_router.h"
#include "core/screens/auth/auth_form_rules.h"
#include "core/screens/auth/container_sign_out_steps.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/profile_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

constexpr int kProfileRole = Qt::UserRole + 1;
const QSize kCardSize(180, 260);
constexpr int kTileHeight = 84;

QColor withOpacity(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

// Draws a profile as a card (wide windows) or a tile (narrow ones).
class ProfileDelegate : public QStyledItemDelegate {
 public:
  ProfileDelegate(const ThemeData& theme, std::shared_ptr<const OrgDateFormatters> dates, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), dates_(std::move(dates)) {}
  bool cards = true;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return cards ? kCardSize : QSize(option.rect.width() > 0 ? option.rect.width() : 400, kTileHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto profile = index.data(kProfileRole).value<const SwitcherProfile*>();
    if (!profile) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QColor primary = ThemeStyle::color(theme_.colors.primary);
    const QColor outline = ThemeStyle::color(theme_.colors.outline.value_or(theme_.colors.onSurfaceVariant));
    const QRectF box = QRectF(option.rect).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, cards ? 20 : 16, cards ? 20 : 16);
    painter->fillPath(shape, ThemeStyle::color(theme_.colors.surface));
    painter->setPen(QPen(hovered ? withOpacity(primary, 0.5) : withOpacity(outline, 0.1), hovered ? 1.5 : 1));
    painter->drawPath(shape);

    const int avatar = cards ? (hovered ? 94 : 90) : 60;
    const QRect avatarRect = cards ? QRect(box.center().x() - avatar / 2, box.top() + 28, avatar, avatar)
                                   : QRect(box.left() + 12, box.center().y() - avatar / 2, avatar, avatar);
    const bool owner = profile->type == ProfileType::owner;
    const QColor avatarBack = owner ? withOpacity(primary, 0.1)
                                    : ThemeStyle::color(theme_.colors.surfaceContainerHighest.value_or(theme_.colors.surfaceContainer));
    const QColor avatarFront = owner ? primary : ThemeStyle::color(theme_.colors.onSurface);
    painter->setPen(Qt::NoPen);
    painter->setBrush(avatarBack);
    painter->drawEllipse(avatarRect);
    const QString chosen = AvatarSet::resourcePath(QString::fromStdString(profile->avatarPath.value_or("")));
    const QPixmap picture = chosen.isEmpty() ? QPixmap() : QPixmap(chosen);
    if (!picture.isNull()) {
      // The chosen avatar covers the circle, aligned to its top centre.
      QPainterPath circle;
      circle.addEllipse(QRectF(avatarRect));
      painter->save();
      painter->setClipPath(circle);
      const QSize scaled = picture.size().scaled(avatarRect.size(), Qt::KeepAspectRatioByExpanding);
      painter->drawPixmap(QRect(QPoint(avatarRect.center().x() - scaled.width() / 2, avatarRect.top()), scaled), picture);
      painter->restore();
    } else if (owner) {
      const int icon = avatar / 2;
      painter->drawPixmap(avatarRect.center().x() - icon / 2, avatarRect.center().y() - icon / 2,
                          appIconPixmap(QStringLiteral("shield-check"), avatarFront, icon));
    } else {
      QFont initial = option.font;
      initial.setPixelSize(avatar * 2 / 5);
      initial.setWeight(QFont::DemiBold);
      painter->setFont(initial);
      painter->setPen(avatarFront);
      painter->drawText(avatarRect, Qt::AlignCenter, QString::fromStdString(profile->name).left(1).toUpper());
    }

    const ProfileSwitcherModel::Badge badge = ProfileSwitcherModel::roleBadge(*profile);
    const std::optional<std::string> last = ProfileSwitcherModel::lastLoginText(*profile, *dates_);
    QFont nameFont = option.font;
    nameFont.setPixelSize(cards ? 17 : 16);
    nameFont.setWeight(QFont::DemiBold);
    QFont small = option.font;
    small.setPixelSize(12);
    const int textLeft = cards ? static_cast<int>(box.left()) + 12 : avatarRect.right() + 16;
    const int textWidth = cards ? static_cast<int>(box.width()) - 24 : static_cast<int>(box.right()) - textLeft - 40;
    int y = cards ? avatarRect.bottom() + 18 : static_cast<int>(box.top()) + 14;
    painter->setFont(nameFont);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
    const QString name = QFontMetrics(nameFont).elidedText(QString::fromStdString(profile->name), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, y, textWidth, 24), (cards ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, name);
    y += 30;

    painter->setFont(small);
    const QString badgeText = QString::fromStdString(badge.text);
    const int badgeWidth = QFontMetrics(small).horizontalAdvance(badgeText) + 20;
    const QRect badgeRect(cards ? static_cast<int>(box.center().x()) - badgeWidth / 2 : textLeft, y, badgeWidth, 22);
    const QColor role = ThemeStyle::color(badge.argb);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(role, 0.1));
    painter->drawRoundedRect(badgeRect, 11, 11);
    painter->setPen(role);
    painter->drawText(badgeRect, Qt::AlignCenter, badgeText);
    if (last) {
      painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
      const QRect lastRect = cards ? QRect(textLeft, y + 30, textWidth, 18) : QRect(badgeRect.right() + 12, y, 120, 22);
      painter->drawText(lastRect, (cards ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, QString::fromStdString(*last));
    }
    if (!cards) {
      painter->drawPixmap(static_cast<int>(box.right()) - 32, static_cast<int>(box.center().y()) - 10,
                          appIconPixmap(QStringLiteral("chevron-right"), ThemeStyle::color(theme_.colors.onSurfaceVariant), 20));
    }
    painter->restore();
  }

 private:
  const ThemeData& theme_;
  std::shared_ptr<const OrgDateFormatters> dates_;
};

}  // namespace

void SwitcherProfileModel::setProfiles(std::vector<SwitcherProfile> profiles) {
  beginResetModel();
  profiles_ = std::move(profiles);
  endResetModel();
}

int SwitcherProfileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(profiles_.size());
}

QVariant SwitcherProfileModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SwitcherProfile& profile = profiles_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return QString::fromStdString(profile.name);
  if (role == kProfileRole) return QVariant::fromValue(&profile);
  return {};
}

ProfileSwitcherScreen::ProfileSwitcherScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent), model_(*context.container), profiles_(new SwitcherProfileModel(this)) {
  states_ = new QStackedWidget;
  states_->addWidget(new QuellLoadingState(*context.theme));

  auto* picker = new QWidget;
  auto* pickerLayout = new QVBoxLayout(picker);
  pickerLayout->setContentsMargins(0, 0, 0, 0);
  pickerLayout->addWidget(windowStrip());
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(20);
  headerHolder_ = new QWidget;
  layout->addWidget(headerHolder_);
  layout->addWidget(textLine(QStringLiteral("Who's using Quellix?"), Line::title, 600));
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("profileList"));
  list_->setModel(profiles_);
  list_->setItemDelegate(new ProfileDelegate(*context.theme, context.container->read(orgDateFormattersProvider), list_));
  list_->setMouseTracking(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(list_, QStringLiteral("QListView { background: transparent; border: none; }"));
  list_->viewport()->setAutoFillBackground(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && !signingOut_) chooseProfile(profiles_->profiles()[static_cast<size_t>(index.row())]);
  });
  layout->addWidget(list_, 0, Qt::AlignHCenter);
  signOutHolder_ = new QWidget;
  signOutHolder_->setMaximumWidth(260);
  layout->addWidget(signOutHolder_, 0, Qt::AlignHCenter);
  pickerLayout->addWidget(centredColumn(column, 800), 1);
  states_->addWidget(picker);
  auto* failure = new QWidget;
  failure->setObjectName(QStringLiteral("profilesError"));
  states_->addWidget(failure);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(states_);
  setSigningOut(false);
  useBrandHeader(headerHolder_, 600, {100, 34, std::nullopt}, {80, 28, std::nullopt});

  organization_ = context.container->listen(
      organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) { reload(); }, false);
  reload();
  // The switcher stands for "nobody has said who they are": lock once it is on screen.
  QPointer<ProfileSwitcherScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->model_.lock();
  });
}

ProfileSwitcherScreen::~ProfileSwitcherScreen() {
  organization_.cancel();
  profileList_.cancel();
}

void ProfileSwitcherScreen::reload() {
  ProviderContainer& container = *context_.container;
  const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
  profileList_.cancel();
  if (!orgId) {
    states_->setCurrentIndex(0);
    return;
  }
  const auto show = [this](const AsyncValue<std::vector<SwitcherProfile>>& value) {
    if (const auto* list = value.valueOrNull()) {
      profiles_->setProfiles(*list);
      states_->setCurrentIndex(1);
      fitList();
    } else if (value.hasError()) {
      QWidget* failure = states_->widget(2);
      delete failure->layout();
      qDeleteAll(failure->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
      auto* layout = new QVBoxLayout(failure);
      layout->addStretch(1);
      layout->addWidget(iconLabel("circle-alert", context_.theme->colors.error));
      layout->addWidget(textLine(QStringLiteral("Error loading profiles"), Line::title, 600));
      layout->addWidget(textLine(qtText(describeAuthFailure(value.error()).message), Line::body));
      layout->addStretch(1);
      states_->setCurrentIndex(2);
    } else {
      states_->setCurrentIndex(0);
    }
  };
  profileList_ = container.listen(availableProfilesProvider(*orgId), show, true);
}

void ProfileSwitcherScreen::resizeEvent(QResizeEvent* event) {
  AuthScreenBase::resizeEvent(event);
  fitList();
}

void ProfileSwitcherScreen::fitList() {
  auto* delegate = static_cast<ProfileDelegate*>(list_->itemDelegate());
  const bool cards = ProfileSwitcherModel::showsCards(width());
  delegate->cards = cards;
  list_->setViewMode(cards ? QListView::IconMode : QListView::ListMode);
  list_->setFlow(cards ? QListView::LeftToRight : QListView::TopToBottom);
  list_->setWrapping(cards);
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSpacing(cards ? 16 : 8);  // spacing is on each side of an item
  const int count = profiles_->rowCount();
  const int available = std::min(width() - 80, 800);  // inside the column's margins and a scroll bar
  if (cards) {
    const int perRow = std::max(1, std::min(count, available / (kCardSize.width() + 32)));
    const int rows = count == 0 ? 0 : (count + perRow - 1) / perRow;
    list_->setFixedSize(std::max(perRow * (kCardSize.width() + 32), kCardSize.width() + 32), rows * (kCardSize.height() + 32) + 4);
  } else {
    list_->setFixedSize(std::max(available, 200), count * (kTileHeight + 16) + 4);
  }
  list_->doItemsLayout();
}

void ProfileSwitcherScreen::chooseProfile(const SwitcherProfile& profile) {
  QPointer<ProfileSwitcherScreen> self(this);
  if (profile.type == ProfileType::owner) {
    const auto accepted = [self, profile] {
      if (!self) return;
      self->model_.ownerChosen(profile);
      self->enter();
    };
    if (!model_.ownerNeedsPin(profile)) return accepted();
    AdminPinUnlockDialog::open(this, context_, profile, [accepted](bool unlocked) {
      if (unlocked) accepted();
    });
    return;
  }
  showPinModal(this, context_, profile, [self, profile](std::optional<TeamMember> member) {
    if (!self || !member) return;
    self->model_.teamMemberChosen(profile, *member);
    self->enter();
  });
}

void ProfileSwitcherScreen::enter() {
  // One turn of the event loop first, so that the router sees the unlocked state.
  QPointer<ProfileSwitcherScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->context_.router->go("/dashboard");
  });
}

void ProfileSwitcherScreen::confirmSignOut() {
  QPointer<ProfileSwitcherScreen> self(this);
  QuellDialog::confirmation(
      this, QStringLiteral("Secure Sign Out"),
      QStringLiteral("This will backup your data, clear all local data, and sign you out completely.\n\nAre you sure?"),
      QStringLiteral("Sign Out"), {.isDestructive = true}, [self](std::optional<bool> answer) {
        if (self && answer.value_or(false)) self->signOutCompletely();
      });
}

void ProfileSwitcherScreen::signOutCompletely() {
  if (signingOut_) return;
  setSigningOut(true);
  QPointer<ProfileSwitcherScreen> self(this);
  AppRouter* router = context_.router;
  signOut_ = std::make_shared<SecureSignOut>(std::make_shared<ContainerSignOutSteps>(*context_.container));
  signOut_->run(
      [self](const AuthToast& toast) {
        if (self) self->showToast(toast);
      },
      [self, router](SecureSignOut::Result result) {
        if (!self) return;
        self->setSigningOut(false);
        if (result == SecureSignOut::Result::signedOut) router->go("/sign-in");
      });
}

void ProfileSwitcherScreen::setSigningOut(bool signingOut) {
  signingOut_ = signingOut;
  std::function<void()> onPressed;
  if (!signingOut) onPressed = [this] { confirmSignOut(); };
  setButton(signOutHolder_, QStringLiteral("Sign Out Completely"), false, std::move(onPressed), ButtonType::secondary);
  if (auto* button = signOutHolder_->findChild<QPushButton*>()) {
    button->setIcon(appIcon(QStringLiteral("log-out"), ThemeStyle::color(context_.theme->colors.primary)));
    button->setObjectName(QStringLiteral("signOutCompletely"));
  }
  if (signingOut && !overlay_) {
    // Over everything, the caption buttons included.
    overlay_ = new QWidget(this);
    overlay_->setObjectName(QStringLiteral("signOutOverlay"));
    overlay_->setAttribute(Qt::WA_StyledBackground);
    setWidgetStyleSheet(overlay_, QStringLiteral("#signOutOverlay { background: rgba(0, 0, 0, 77); }"));
    auto* layout = new QVBoxLayout(overlay_);
    layout->addStretch(1);
    layout->addWidget(new KitSpinner(0xFFFFFFFF, 36, 3), 0, Qt::AlignHCenter);
    auto* label = new QLabel(QStringLiteral("Securely signing out..."));
    setWidgetStyleSheet(label, QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    overlay_->setGeometry(rect());
    overlay_->show();
    overlay_->raise();
  } else if (!signingOut && overlay_) {
    overlay_->deleteLater();
    overlay_ = nullptr;
  }
}

}  // namespace quellix::app
