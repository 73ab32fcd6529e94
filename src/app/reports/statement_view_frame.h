#pragma once

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/report_widgets.h"
#include "app/reports/statement_blocks.h"
#include "app/theme/theme_data.h"
#include "core/formatting/money_format.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

// What the three statement views share: each follows its statement, the currency and the
// calendar, forgets its model while the statement loads or failed, and shows the model as one card
// on a page that scrolls. A view only says how its model is built and laid out.
template <class Data, class Model>
class StatementViewFrame : public QWidget {
 public:
  using BuildModel = std::function<Model(const Data&, const MoneyFormat&, const OrgDateFormatters&)>;

  AsyncFace* face() const { return face_; }
  // What is shown; none while loading or failed.
  const std::optional<Model>& model() const { return model_; }

 protected:
  // A view on a tab that is not shown keeps its model current but builds its card only when it
  // is shown: the report page paints its first tab without laying out the other statements.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (cardPending_) showCard();
  }

  StatementViewFrame(ProviderContainer& container, const ThemeData& theme, const AsyncProvider<Data>& statement,
                     BuildModel buildModel, const QString& name, QWidget* parent)
      : QWidget(parent),
        container_(container),
        theme_(theme),
        face_(new AsyncFace(theme, false)),
        statement_(statement),
        buildModel_(std::move(buildModel)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face_);
  }

  // Ends the view's constructor.
  void start() {
    subscriptions_.push_back(container_.listen(statement_, [this](const auto&) { refresh(); }));
    subscriptions_.push_back(container_.listen(currencyProvider, [this](const auto&) { refresh(); }));
    subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
    refresh();
  }

  // Forgets what the last model's layout showed; called before every face change.
  virtual void clearShown() {}
  // Fills the card's column: heading, then the statement.
  virtual void fillCard(QVBoxLayout* column, const Model& model) = 0;

  // The statement's title and the line under it (its period or date), then a 24-pixel gap.
  void addHeading(QVBoxLayout* column, const std::string& title, const std::string& line, bool centred) const {
    QLabel* heading = reportText(qtText(title), theme_.textTheme.titleLarge, theme_.colors.onSurface, QFont::Bold);
    QLabel* under = reportText(qtText(line), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    if (centred) {
      heading->setAlignment(Qt::AlignCenter);
      under->setAlignment(Qt::AlignCenter);
    }
    column->addWidget(heading);
    column->addWidget(under);
    column->addSpacing(24);
  }

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_;

 private:
  void refresh() {
    const AsyncValue<Data>& data = container_.read(statement_);
    // Read again (the books or the period changed): what is shown stays until the new figures
    // come, instead of being laid out again from the same figures.
    if (data.isLoading() && data.hasValue() && model_) return;
    clearShown();
    cardPending_ = false;
    if (data.hasError()) {
      model_.reset();
      face_->showError(qtText(shownReadFailureText(data.error())));
      return;
    }
    if (!data.hasValue()) {
      model_.reset();
      face_->showLoading();
      return;
    }
    const MoneyFormat money = moneyNumberFormat(container_.read(currencyProvider));
    model_ = buildModel_(data.value(), money, *container_.read(orgDateFormattersProvider));
    cardPending_ = true;
    if (isVisible()) {
      showCard();
    } else {
      // A view not on a hidden tab (one built to be shown, or drawn without being shown) gets its
      // card once the event loop turns, as it would have had it at once.
      QTimer::singleShot(0, this, [this] {
        if (cardPending_ && !hiddenOnPurpose()) showCard();
      });
    }
  }

  // Whether the view, or a widget it is on, was hidden (a tab not chosen, a frame put aside).
  bool hiddenOnPurpose() const {
    for (const QWidget* widget = this; widget != nullptr; widget = widget->parentWidget()) {
      if (widget->testAttribute(Qt::WA_WState_Hidden) && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        return true;
      }
      if (widget->isWindow()) break;
    }
    return false;
  }

  void showCard() {
    cardPending_ = false;
    clearShown();
    // The page stands in its place before the card is made: see setStatementCard.
    QScrollArea* page = statementPage();
    face_->showContent(page);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    fillCard(column, *model_);
    setStatementCard(page, new QuellCard(theme_, body));
  }

  const AsyncProvider<Data>& statement_;
  BuildModel buildModel_;
  std::optional<Model> model_;
  bool cardPending_ = false;  // the model has no card yet
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
