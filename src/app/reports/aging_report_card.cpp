#include "app/reports/aging_report_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/kit/quell_card.h"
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

AgingReportCard::AgingReportCard(ProviderContainer& container, const ThemeData& theme, InvoiceType type,
                                 QWidget* parent)
    : AnalyticsCardFrame(container, theme, agingReportProvider, QStringLiteral("AgingReportCard"), parent),
      type_(type) {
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
  face_->setFixedHeight(100);
  column->addWidget(face_);
  layout()->addWidget(new QuellCard(theme, body));
  start(currencySymbolProvider);
}

void AgingReportCard::clearShown() {
  segments_.clear();
  // The loading and error faces stand in a 100-pixel box; the figures size it to themselves.
  face_->setFixedHeight(100);
}

void AgingReportCard::showFigures(const std::vector<AgingBucket>& buckets) {
  segments_ = agingSegments(buckets);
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
