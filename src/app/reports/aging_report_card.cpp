#include "app/reports/aging_report_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/report_widgets.h"
#include "app/theme/theme_style.h"
#include "core/formatting/money_format.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

// The 16-pixel stacked bar, its rounded ends clipping the first and last segments.
class AgingStackedBar : public QWidget {
 public:
  explicit AgingStackedBar(std::vector<AgingSegment> segments) : segments_(std::move(segments)) { setFixedHeight(16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(clip);
    int shares = 0;
    for (const AgingSegment& segment : segments_) shares += segment.share;
    if (shares <= 0) return;
    double x = 0;
    for (const AgingSegment& segment : segments_) {
      const double w = width() * static_cast<double>(segment.share) / shares;
      painter.fillRect(QRectF(x, 0, w, height()), ThemeStyle::color(segment.colour));
      x += w;
    }
  }

 private:
  std::vector<AgingSegment> segments_;
};

}  // namespace

AgingReportCard::AgingReportCard(ProviderContainer& container, const ThemeData& theme, InvoiceType type, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), type_(type) {
  setObjectName(QStringLiteral("AgingReportCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const bool receivables = type == InvoiceType::sale;
  const Argb accent = receivables ? 0xFF37D075 : 0xFFEF4444;
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* heading = new QHBoxLayout;
  heading->addWidget(reportText(receivables ? QStringLiteral("Accounts Receivable Aging") : QStringLiteral("Accounts Payable Aging"),
                                theme.textTheme.titleMedium, theme.colors.onSurface, QFont::Bold),
                     1);
  heading->addWidget(accentBadge(QStringLiteral("book-open"), accent));
  column->addLayout(heading);
  face_ = new AsyncFace(theme, true);
  face_->setFixedHeight(100);
  column->addWidget(face_);
  layout->addWidget(new QuellCard(theme, body));
  subscriptions_.push_back(container_.listen(currentOrgIdProvider, [this](const auto&) { rebuild(); }));
  subscriptions_.push_back(container_.listen(currencySymbolProvider, [this](const auto&) { refreshFigures(); }));
  rebuild();
}

void AgingReportCard::rebuild() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    watch_.release();
    key_.reset();
    setVisible(false);
    return;
  }
  setVisible(true);
  const AgingReportKey key{*orgId, type_};
  if (!key_ || *key_ != key) {
    key_ = key;
    watch_ = CardWatch<AsyncProvider<std::vector<AgingBucket>>>(container_, agingReportProvider(key),
                                                                [this](const auto&) { refreshFigures(); });
  }
  refreshFigures();
}

void AgingReportCard::refreshFigures() {
  if (!key_) return;
  const AsyncValue<std::vector<AgingBucket>>& data = container_.read(agingReportProvider(*key_));
  segments_.clear();
  if (data.hasError()) {
    face_->setFixedHeight(100);
    face_->showError(qtText(data.errorMessage()));
    return;
  }
  if (!data.hasValue()) {
    face_->setFixedHeight(100);
    face_->showLoading();
    return;
  }
  segments_ = agingSegments(data.value());
  if (segments_.empty()) {
    QLabel* none = reportText(QStringLiteral("No outstanding invoices"), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(0, 24, 0, 24);
    face_->setFixedHeight(none->sizeHint().height());
    face_->showContent(none);
    return;
  }
  const MoneyFormat money = MoneyFormat::create("en_US", container_.read(currencySymbolProvider), 2);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AgingStackedBar(segments_));
  column->addSpacing(16);
  for (const AgingSegment& segment : segments_) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 6);
    row->addWidget(legendDot(segment.colour));
    row->addSpacing(12);
    row->addWidget(reportText(qtText(segment.label), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant));
    row->addStretch(1);
    row->addWidget(reportText(qtText(money.format(segment.amount)), theme_.textTheme.bodyMedium, segment.colour, QFont::Bold));
    column->addLayout(row);
  }
  face_->setFixedHeight(content->sizeHint().height());
  face_->showContent(content);
}

}  // namespace quellix::app
