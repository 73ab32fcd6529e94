#include "app/dashboard/quick_actions_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/dashboard_card_title.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_hover_card.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/permission_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"

namespace quellix::app {

namespace {

constexpr Argb kTileTint = 0xFF37D075;
constexpr int kActionTileGap = 12;

// The inside of one tile: the icon in a tinted circle over the label; a click runs the action.
class QuickActionFace : public QWidget {
 public:
  QuickActionFace(const ThemeData& theme, const QString& label, const QString& icon, std::function<void()> onTap)
      : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    column->addStretch(1);
    auto* circle = new QLabel;
    circle->setFixedSize(44, 44);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(appIconPixmap(icon, ThemeStyle::color(kTileTint), 24));
    setWidgetStyleSheet(
        circle,
        QStringLiteral("background: %1; border-radius: 22px;").arg(ThemeStyle::cssColor(withOpacity(kTileTint, 0.1))));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    auto* text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    applyKitText(text, theme.textTheme.bodySmall, 600, theme.colors.onSurface);
    text->setMinimumWidth(1);
    label_ = text;
    column->addWidget(text);
    column->addStretch(1);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    label_->setText(label_->fontMetrics().elidedText(accessibleName(), Qt::ElideRight, std::max(0, width() - 16)));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
  QLabel* label_ = nullptr;
};

}  // namespace

QuickActionsCard::QuickActionsCard(ProviderContainer& container, AppRouter& router, const ThemeData& theme,
                                   const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), router_(router), theme_(theme) {
  setObjectName(QStringLiteral("quickActionsCard"));
  // Every tile's label, taken now: a role change may rebuild the tiles after the catalogue changed.
  for (const QuickAction& action : quickActionsFor(false, true)) labels_.push_back(catalogueText((l10n.*action.label)()));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new DashboardCardTitle(theme, catalogueText(l10n.quickActions())));
  grid_ = new QWidget;
  gridLayout_ = new QGridLayout(grid_);
  gridLayout_->setContentsMargins(0, 0, 0, 0);
  gridLayout_->setSpacing(kActionTileGap);
  column->addWidget(grid_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new QuellCard(theme, content));

  subscriptions_.push_back(container_.listen(isTeamMemberSessionProvider, [this](bool) { rebuild(); }));
  subscriptions_.push_back(container_.listen(canAccessAccountsProvider, [this](bool) { rebuild(); }));
  rebuild();
}

void QuickActionsCard::trigger(size_t index) {
  if (index >= actions_.size()) return;
  const QuickAction& action = actions_[index];
  const std::string location(action.location);
  if (action.push) {
    router_.push(location);
  } else {
    router_.go(location);
  }
}

void QuickActionsCard::rebuild() {
  std::vector<QuickAction> actions =
      quickActionsFor(container_.read(isTeamMemberSessionProvider), container_.read(canAccessAccountsProvider));
  if (!tiles_.empty() && actions.size() == actions_.size()) return;
  actions_ = std::move(actions);
  for (QWidget* tile : tiles_) tile->deleteLater();
  tiles_.clear();
  for (size_t i = 0; i < actions_.size(); ++i) {
    const QuickAction& action = actions_[i];
    auto* face = new QuickActionFace(theme_, labels_.at(i),
                                     QString::fromUtf8(action.icon.data(), static_cast<qsizetype>(action.icon.size())),
                                     [this, i] { trigger(i); });
    auto* tile = new QuellHoverCard(theme_, face, grid_);
    tile->setObjectName(QStringLiteral("quickAction"));
    tiles_.push_back(tile);
  }
  columns_ = 0;
  place();
}

void QuickActionsCard::place() {
  // The card's inner width: the card's 16-px padding on each side.
  const int inner = std::max(0, width() - 32);
  const int columns = quickActionColumns(inner, static_cast<int>(tiles_.size()));
  const int tileWidth = std::max(1, (inner - (columns - 1) * kActionTileGap) / columns);
  for (QWidget* tile : tiles_) tile->setFixedHeight(std::max(60, tileWidth / 2));
  if (columns == columns_) return;
  columns_ = columns;
  for (QWidget* tile : tiles_) gridLayout_->removeWidget(tile);
  for (int c = 0; c < gridLayout_->columnCount(); ++c) gridLayout_->setColumnStretch(c, 0);
  for (size_t i = 0; i < tiles_.size(); ++i) {
    gridLayout_->addWidget(tiles_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
  for (int c = 0; c < columns; ++c) gridLayout_->setColumnStretch(c, 1);
}

void QuickActionsCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

}  // namespace quellix::app
