#include "app/receipts/receipt_preview_screen.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/kit/show_app_toast.h"
#include "app/receipts/receipt_service_provider.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/shell/receipt_settings_notifier.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

// The column the receipt is shown in, at most this wide, centred in the window.
constexpr int kColumnWidth = 400;
constexpr int kCardPadding = 16;

QString qsPreview(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* previewLabel(const QString& text, const TextStyle& style, int weight, Argb colour) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QFrame* previewCard(const QString& name, const ThemeData& theme) {
  auto* card = new QFrame;
  card->setObjectName(name);
  card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(name, ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  return card;
}

}  // namespace

ReceiptPreviewScreen::ReceiptPreviewScreen(ProviderContainer& container, const ThemeData& theme,
                                           const AppLocalizations& l10n, Invoice invoice, Organization organization,
                                           std::vector<InvoiceLine> items, std::string businessName, QWidget* parent)
    : QWidget(parent),
      container_(container),
      theme_(theme),
      l10n_(l10n),
      invoice_(std::move(invoice)),
      organization_(std::move(organization)),
      items_(std::move(items)),
      businessName_(std::move(businessName)) {
  setObjectName(QStringLiteral("ReceiptPreviewScreen"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#ReceiptPreviewScreen { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The app bar with its back control.
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("receiptAppBar"));
  bar->setFixedHeight(56);
  bar->setStyleSheet(QStringLiteral("#receiptAppBar { background: %1; border-bottom: 1px solid %2; }")
                         .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 16, 0);
  back_ = new QToolButton;
  back_->setObjectName(QStringLiteral("receiptBack"));
  back_->setAutoRaise(true);
  back_->setToolTip(QStringLiteral("Back"));
  back_->setIcon(appIcon(QStringLiteral("arrow-left"), ThemeStyle::color(theme.colors.onSurface)));
  back_->setIconSize({22, 22});
  back_->setCursor(Qt::PointingHandCursor);
  connect(back_, &QToolButton::clicked, this, [this] {
    hide();
    deleteLater();
  });
  barRow->addWidget(back_);
  barRow->addSpacing(8);
  barRow->addWidget(previewLabel(qsPreview(l10n.receiptPreview()), theme.textTheme.titleLarge, 700, theme.colors.onSurface));
  barRow->addStretch(1);
  root->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(16, 24, 16, 24);
  centre->addStretch(1);
  auto* column = new QWidget;
  column->setFixedWidth(kColumnWidth);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(16);
  centre->addWidget(column, 0, Qt::AlignTop);
  centre->addStretch(1);
  scroll->setWidget(content);
  root->addWidget(scroll, 1);

  // "RECEIPT > number" and today's date.
  const std::shared_ptr<const OrgDateFormatters> dates = container_.read(orgDateFormattersProvider);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  heading->addWidget(previewLabel(qsPreview(l10n.receiptLabel()).toUpper() + QStringLiteral(" > "),
                                  theme.textTheme.bodyMedium, 600, theme.colors.onSurfaceVariant));
  QLabel* number = previewLabel(QString::fromStdString(invoice_.invoiceNumber), theme.textTheme.bodyMedium, 700,
                                theme.colors.primary);
  number->setObjectName(QStringLiteral("receiptNumber"));
  heading->addWidget(number);
  heading->addStretch(1);
  heading->addWidget(previewLabel(QString::fromStdString(dates->formatDate(container_.read(clockProvider)->now())),
                                  theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant));
  columnLayout->addLayout(heading);

  // The receipt itself, then its two actions.
  QFrame* card = previewCard(QStringLiteral("receiptCard"), theme);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  cardLayout->setSpacing(16);
  pages_ = new QVBoxLayout;
  pages_->setSpacing(12);
  cardLayout->addLayout(pages_);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  save_ = new QPushButton(appIcon(QStringLiteral("file-text"), ThemeStyle::color(theme.colors.primary)),
                          qsPreview(l10n.savePdf()));
  save_->setObjectName(QStringLiteral("savePdf"));
  save_->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 8px;"
                     " padding: 10px 12px; font-weight: 600; } QPushButton:disabled { color: %2; border-color: %2; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38))));
  saveSpinner_ = new KitSpinner(theme.colors.primary, 18, 2, save_);
  saveSpinner_->hide();
  print_ = new QPushButton(appIcon(QStringLiteral("printer"), ThemeStyle::color(theme.colors.onPrimary)),
                           qsPreview(l10n.printReceipt()));
  print_->setObjectName(QStringLiteral("printReceipt"));
  print_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 11px 12px;"
                     " font-weight: 600; } QPushButton:disabled { background: %3; color: %4; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.12)),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38))));
  for (QPushButton* button : {save_, print_}) {
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize({18, 18});
    actions->addWidget(button, 1);
  }
  connect(save_, &QPushButton::clicked, this, [this] { savePdf(); });
  connect(print_, &QPushButton::clicked, this, [this] { printReceipt(); });
  cardLayout->addLayout(actions);
  columnLayout->addWidget(card);

  // The audit note.
  QFrame* audit = previewCard(QStringLiteral("receiptAudit"), theme);
  auto* auditLayout = new QVBoxLayout(audit);
  auditLayout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  auditLayout->setSpacing(10);
  QLabel* caption = previewLabel(qsPreview(l10n.auditTrail()).toUpper(), theme.textTheme.labelSmall, 700,
                                 theme.colors.onSurfaceVariant);
  QFont captionFont = caption->font();
  captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  caption->setFont(captionFont);
  auditLayout->addWidget(caption);
  auto* auditRow = new QHBoxLayout;
  auditRow->setSpacing(10);
  auto* dot = new QFrame;
  dot->setFixedSize(8, 8);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(ThemeStyle::cssColor(theme.customColors.success)));
  auditRow->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
  auto* auditText = new QVBoxLayout;
  auditText->setSpacing(2);
  auditText->addWidget(previewLabel(qsPreview(l10n.transactionConfirmed()), theme.textTheme.bodyMedium, 700,
                                    theme.colors.onSurface));
  auditText->addWidget(previewLabel(QString::fromStdString(l10n.bySystemAt(dates->formatDate(invoice_.date, "hh:mm:ss a"))),
                                    theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant));
  auditRow->addLayout(auditText, 1);
  auditLayout->addLayout(auditRow);
  columnLayout->addWidget(audit);
  columnLayout->addStretch(1);

  // The pages follow the size chosen in the settings, as the saved PDF does.
  subscriptions_.push_back(container_.listen(receiptSettingsProvider, [this](const ReceiptPrinterSize&) { showPages(); }));
  showPages();
}

ReceiptPreviewScreen* ReceiptPreviewScreen::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                                 const AppLocalizations& l10n, Invoice invoice,
                                                 Organization organization, std::vector<InvoiceLine> items,
                                                 std::string businessName) {
  QWidget* window = context ? context->window() : nullptr;
  auto* screen = new ReceiptPreviewScreen(container, theme, l10n, std::move(invoice), std::move(organization),
                                          std::move(items), std::move(businessName), window);
  if (window) {
    window->installEventFilter(screen);
    screen->setGeometry(window->rect());
  }
  screen->show();
  screen->raise();
  screen->back_->setFocus();
  return screen;
}

bool ReceiptPreviewScreen::eventFilter(QObject* watched, QEvent* event) {
  // Laid over a window, the screen covers all of it.
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void ReceiptPreviewScreen::showPages() {
  for (QLabel* page : pageViews_) page->deleteLater();
  pageViews_.clear();
  const ReceiptPageFormat format = receiptPageFormat(container_.read(receiptSettingsProvider));
  const double ratio = devicePixelRatioF();
  const double width = kColumnWidth - 2 * kCardPadding - 2;
  std::vector<QImage> images;
  try {
    images = container_.read(receiptServiceProvider)
                 ->renderReceiptPages(*container_.read(orgDateFormattersProvider), invoice_, items_, l10n_,
                                      organization_, format, businessName_, width / format.width * ratio);
  } catch (const std::exception& error) {
    failed(QString::fromUtf8(error.what()));
    return;
  }
  for (QImage& image : images) {
    image.setDevicePixelRatio(ratio);
    auto* page = new QLabel;
    page->setObjectName(QStringLiteral("receiptPage"));
    page->setAlignment(Qt::AlignHCenter);
    page->setPixmap(QPixmap::fromImage(image));
    page->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(ThemeStyle::cssColor(theme_.divider)));
    pages_->addWidget(page);
    pageViews_.push_back(page);
  }
}

void ReceiptPreviewScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving);
  print_->setEnabled(!saving);
  save_->setText(saving ? QString() : qsPreview(l10n_.savePdf()));
  save_->setIcon(saving ? QIcon() : appIcon(QStringLiteral("file-text"), ThemeStyle::color(theme_.colors.primary)));
  saveSpinner_->move((save_->width() - saveSpinner_->width()) / 2, (save_->height() - saveSpinner_->height()) / 2);
  saveSpinner_->setVisible(saving);
}

void ReceiptPreviewScreen::failed(const QString& text) {
  showAppToast(this, qsPreview(l10n_.error()) + QStringLiteral(": ") + text, {.type = ToastType::error});
}

void ReceiptPreviewScreen::savePdf() {
  if (saving_) return;
  setSaving(true);
  QByteArray bytes;
  try {
    const ReceiptPageFormat format = receiptPageFormat(container_.read(receiptSettingsProvider));
    bytes = container_.read(receiptServiceProvider)
                ->generateReceiptPdfBytes(*container_.read(orgDateFormattersProvider), invoice_, items_, l10n_,
                                          organization_, format, businessName_);
  } catch (const std::exception& error) {
    failed(QString::fromUtf8(error.what()));
    setSaving(false);
    return;
  }
  // The desktop has no share sheet: the PDF goes where the cashier saves it.
  const QString fileName = QStringLiteral("Receipt_") + QString::fromStdString(invoice_.invoiceNumber) +
                           QStringLiteral(".pdf");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto* dialog = new QFileDialog(this, qsPreview(l10n_.savePdf()), folder, QStringLiteral("PDF (*.pdf)"));
  dialog->setObjectName(QStringLiteral("receiptSaveDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  dialog->selectFile(fileName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ReceiptPreviewScreen> self(this);
  connect(dialog, &QFileDialog::fileSelected, this, [self, bytes](const QString& path) {
    if (!self) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      self->failed(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + file.errorString());
    }
  });
  connect(dialog, &QFileDialog::finished, this, [self] {
    if (self) self->setSaving(false);
  });
  dialog->open();
}

void ReceiptPreviewScreen::printReceipt() {
  container_.read(receiptServiceProvider)
      ->printReceipt(this, *container_.read(orgDateFormattersProvider), invoice_, items_, l10n_, organization_,
                     businessName_);
}

}  // namespace quellix::app
