/*
 * Shows an invoice as a receipt laid over the current window, from which it can be saved as a PDF
 * or printed. open() creates the screen, covers the window with it and watches that window for
 * resizing; the constructor builds the widgets and calls buildReceipt() for the card's contents.
 * savePdf() makes the bytes first, then asks for a path and writes the file once one is chosen,
 * while setSaving() keeps both buttons off until the dialog ends. printReceipt() hands the same
 * invoice data to the receipt service. rows_ and itemTexts_ record the texts shown, in order.
 */
#include "app/receipts/receipt_preview_screen.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/documents_folder.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/kit/show_app_toast.h"
#include "app/receipts/receipt_service_provider.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/receipt_preview_sheet.h"
#include "core/shell/receipt_settings_notifier.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

// The column the receipt is shown in, at most this wide, centred in the window.
constexpr int kColumnWidth = 400;
constexpr int kCardPadding = 16;

// The length is passed along because a string_view need not end in a null character.
QString qsPreview(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* previewLabel(const QString& text, const TextStyle& style, int weight, Argb colour) {
  auto* label = new QLabel(text);
  // Names, addresses and codes come from data; as plain text, a "<" or "&" in them is shown as
  // typed and not read as markup.
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QFrame* previewCard(const QString& name, const ThemeData& theme) {
  auto* card = new QFrame;
  // The name doubles as the style sheet's selector, which keeps the border and background on the
  // card itself. A bare rule would reach the labels inside it as well, so each card needs a name
  // of its own that is valid after "#".
  card->setObjectName(name);
  setWidgetStyleSheet(card,
                      QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(name, ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  return card;
}

}  // namespace

// Builds the widgets once, from top to bottom: app bar, scroll area, heading, receipt card, audit
// card. The invoice, organization, items and business name are moved into members before the body
// runs, so the body and buildReceipt() must read the members, not the moved-from parameters.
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
  // A QWidget subclass paints no style sheet background unless this attribute is set; without it
  // the window underneath could show through.
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(
      this,
      QStringLiteral("#ReceiptPreviewScreen { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The app bar with its back control.
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("receiptAppBar"));
  bar->setFixedHeight(56);
  setWidgetStyleSheet(bar, QStringLiteral("#receiptAppBar { background: %1; border-bottom: 1px solid %2; }")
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
  // hide() clears the screen from view at once. The object itself goes only when control is back
  // in the event loop, because it must outlive the click handler that is running on its own
  // button.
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
  // The content follows the width of the view, which gives the stretches on either side of the
  // column room to centre it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(16, 24, 16, 24);
  // Equal stretches before and after the column share the spare width: a content 1000 wide, less
  // 32 of margins and the column's 400, leaves 284 on each side.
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
  // Read from the clock once, while the screen is being built, so the date does not move on if the
  // screen stays open past midnight.
  QLabel* today = previewLabel(QString::fromStdString(dates->formatDate(container_.read(clockProvider)->now(), "dd MMM yyyy")),
                               theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant);
  today->setObjectName(QStringLiteral("receiptToday"));
  heading->addWidget(today);
  columnLayout->addLayout(heading);

  // The receipt itself, then its two actions.
  QFrame* card = previewCard(QStringLiteral("receiptCard"), theme);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  cardLayout->setSpacing(10);
  // The receipt's rows are appended to the same layout as the buttons and the footer band, so this
  // call has to stand between the margins set above and the actions below.
  buildReceipt(cardLayout);
  cardLayout->addSpacing(6);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  save_ = new QPushButton(appIcon(QStringLiteral("file-text"), ThemeStyle::color(theme.colors.primary)),
                          qsPreview(l10n.savePdf()));
  save_->setObjectName(QStringLiteral("savePdf"));
  setWidgetStyleSheet(
      save_,
      QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 8px;"
                     " padding: 10px 12px; font-weight: 600; } QPushButton:disabled { color: %2; border-color: %2; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38))));
  // The spinner is a child of the button but in no layout; setSaving() places it by hand each
  // time.
  saveSpinner_ = new KitSpinner(theme.colors.primary, 18, 2, save_);
  saveSpinner_->hide();
  print_ = new QPushButton(appIcon(QStringLiteral("printer"), ThemeStyle::color(theme.colors.onPrimary)),
                           qsPreview(l10n.printReceipt()));
  print_->setObjectName(QStringLiteral("printReceipt"));
  setWidgetStyleSheet(
      print_,
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 11px 12px;"
                     " font-weight: 600; } QPushButton:disabled { background: %3; color: %4; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.12)),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38))));
  for (QPushButton* button : {save_, print_}) {
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize({18, 18});
    // The same stretch for both gives the two buttons equal shares of the row.
    actions->addWidget(button, 1);
  }
  connect(save_, &QPushButton::clicked, this, [this] { savePdf(); });
  connect(print_, &QPushButton::clicked, this, [this] { printReceipt(); });
  cardLayout->addLayout(actions);
  // The footer band across the card's foot.
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("receiptThanksBand"));
  setWidgetStyleSheet(
      band,
      QStringLiteral("#receiptThanksBand { background: %1; border-radius: 8px; }")
          .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer))));
  auto* bandLayout = new QVBoxLayout(band);
  bandLayout->setContentsMargins(12, 10, 12, 10);
  QLabel* thanks = previewLabel(qsPreview(l10n.thankYouForBusiness()), theme.textTheme.bodySmall, 400,
                                theme.colors.onSurfaceVariant);
  thanks->setObjectName(QStringLiteral("receiptThanks"));
  // Starting from the label's current font keeps its family and size and adds only the slant.
  QFont thanksFont = thanks->font();
  thanksFont.setItalic(true);
  thanks->setFont(thanksFont);
  thanks->setAlignment(Qt::AlignCenter);
  thanks->setWordWrap(true);
  bandLayout->addWidget(thanks);
  cardLayout->addWidget(band);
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
  // A radius of half the 8-pixel side turns the square into a round dot. The rule needs no
  // selector, since the frame has no children that could inherit it.
  setWidgetStyleSheet(
      dot, QStringLiteral("background: %1; border-radius: 4px;").arg(ThemeStyle::cssColor(theme.customColors.success)));
  auditRow->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
  auto* auditText = new QVBoxLayout;
  auditText->setSpacing(2);
  auditText->addWidget(previewLabel(qsPreview(l10n.transactionConfirmed()), theme.textTheme.bodyMedium, 700,
                                    theme.colors.onSurface));
  // This time comes from the invoice's own date, unlike the date in the heading, which is the
  // clock's.
  QLabel* bySystem = previewLabel(QString::fromStdString(l10n.bySystemAt(dates->formatDate(invoice_.date, "hh:mm:ss a"))),
                                  theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant);
  bySystem->setObjectName(QStringLiteral("receiptAuditTime"));
  auditText->addWidget(bySystem);
  auditRow->addLayout(auditText, 1);
  auditLayout->addLayout(auditRow);
  columnLayout->addWidget(audit);
  columnLayout->addStretch(1);

}

// Creates the screen as a child of the context's window, which then owns it, and returns a pointer
// that becomes invalid when the back button is used. Without a context there is no parent: the
// screen opens as a window of its own, with no filter installed and no size taken over.
ReceiptPreviewScreen* ReceiptPreviewScreen::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                                 const AppLocalizations& l10n, Invoice invoice,
                                                 Organization organization, std::vector<InvoiceLine> items,
                                                 std::string businessName) {
  QWidget* window = context ? context->window() : nullptr;
  auto* screen = new ReceiptPreviewScreen(container, theme, l10n, std::move(invoice), std::move(organization),
                                          std::move(items), std::move(businessName), window);
  if (window) {
    // The window reports its resizing to eventFilter(). Qt drops the filter by itself when the
    // screen is destroyed, so nothing has to remove it.
    window->installEventFilter(screen);
    screen->setGeometry(window->rect());
  }
  screen->show();
  // A new child may lie under others in the window, so it is raised. Focus then moves to the back
  // button, which keeps key presses from going to a field that is now covered.
  screen->raise();
  screen->back_->setFocus();
  return screen;
}

bool ReceiptPreviewScreen::eventFilter(QObject* watched, QEvent* event) {
  // Laid over a window, the screen covers all of it.
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // The event is passed on rather than consumed, so the window still handles its own resizing.
  return QWidget::eventFilter(watched, event);
}

// Adds one line with the caption at the left and the value at the right, and returns the value's
// label. The caption keeps its natural width and the value takes the rest, wrapping if it is long.
// The order of calls is the order on the card and also in rows_.
QLabel* ReceiptPreviewScreen::addRow(QVBoxLayout* into, const QString& label, const QString& value,
                                     const QString& name, int valueWeight, std::optional<Argb> valueColour) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  QLabel* caption = previewLabel(label, theme_.textTheme.labelMedium, 600, theme_.colors.onSurfaceVariant);
  QLabel* shown = previewLabel(value, theme_.textTheme.bodyMedium, valueWeight, valueColour.value_or(theme_.colors.onSurface));
  shown->setObjectName(name);
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  shown->setWordWrap(true);
  row->addWidget(caption, 0, Qt::AlignVCenter);
  row->addWidget(shown, 1);
  // The labels were made without a parent; they get one when the row joins a layout that is set on
  // the card.
  into->addLayout(row);
  // rows_ only points at the labels, which belong to the card, so a label must not be deleted
  // while rowTexts() can still be called.
  rows_.push_back({caption, shown});
  return shown;
}

// Gives each row as "label|value", read from the labels as they stand, in the order they were
// added. A row captioned Tax with the value 13.00 comes out as "Tax|13.00".
QStringList ReceiptPreviewScreen::rowTexts() const {
  QStringList out;
  for (const auto& [label, value] : rows_) out << label->text() + QStringLiteral("|") + value->text();
  return out;
}

// Fills the card from a sheet of ready-formatted strings: logo, business details, invoice rows,
// items, then the summary. Optional values of the sheet decide whether their rows exist at all, so
// an invoice without a discount has no empty discount row.
void ReceiptPreviewScreen::buildReceipt(QVBoxLayout* card) {
  const ThemeData& theme = theme_;
  const AppLocalizations& l10n = l10n_;
  const ReceiptPreviewSheet sheet =
      receiptPreviewSheet(invoice_, items_, organization_, *container_.read(orgDateFormattersProvider),
                          container_.read(clockProvider)->now());
  // The 4 pixels on each side come on top of the layout's own spacing. The lambda captures by
  // reference and is called only within this method, while those locals are alive.
  const auto divider = [&] {
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("receiptDivider"));
    line->setFixedHeight(1);
    setWidgetStyleSheet(line,
                        QStringLiteral("#receiptDivider { background: %1; }").arg(ThemeStyle::cssColor(theme.divider)));
    card->addSpacing(4);
    card->addWidget(line);
    card->addSpacing(4);
  };

  // The shop's logo, else the building illustration, 56 px with rounded corners.
  logo_ = new QLabel;
  logo_->setObjectName(QStringLiteral("receiptLogo"));
  logo_->setFixedSize(56, 56);
  logo_->setAlignment(Qt::AlignCenter);
  const QString logoPath = organization_.logoPath ? QString::fromStdString(*organization_.logoPath) : QString();
  QImage picture;
  // A missing path, a folder or a deleted file leaves the picture null, and so does a file that
  // cannot be decoded. All of these end in the illustration, because ownLogo_ is taken from the
  // loaded picture and not from the path.
  if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile()) picture.load(logoPath);
  ownLogo_ = !picture.isNull();
  const qreal ratio = devicePixelRatioF();
  // The pixmap is made in device pixels and then told its ratio, so the painting below can use 56
  // by 56 coordinates on every display. At a ratio of 1.5 it holds 84 by 84 pixels and stays
  // sharp.
  QPixmap shown(QSize(56, 56) * ratio);
  shown.setDevicePixelRatio(ratio);
  // A new pixmap has undefined contents, and the corners outside the clip are never painted, so it
  // must be cleared first.
  shown.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the label; a pixmap should
    // not be copied while it is still being painted on.
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 56, 56), 12, 12);
    painter.setClipPath(rounded);
    if (ownLogo_) {
      // The logo keeps its proportions and is centred. At a ratio of 2, a picture of 200 by 100 is
      // scaled to 112 by 56 pixels, which is 56 by 28 on screen, and is drawn 14 below the top
      // edge.
      const QImage scaled = picture.scaled(QSize(56, 56) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      const QSizeF size = QSizeF(scaled.size()) / ratio;
      painter.drawImage(QRectF((56 - size.width()) / 2, (56 - size.height()) / 2, size.width(), size.height()), scaled);
    } else {
      painter.fillPath(rounded, ThemeStyle::color(withOpacity(theme.colors.primary, 0.1)));
      // A margin of 12 on each side of the 32-pixel icon fills the 56-pixel square.
      painter.drawPixmap(QRect(12, 12, 32, 32),
                         appIconPixmap(QStringLiteral("building-2"), ThemeStyle::color(theme.colors.primary), 32));
    }
  }
  logo_->setPixmap(shown);
  card->addWidget(logo_, 0, Qt::AlignHCenter);

  // The business name, shown even when empty, then the address and phone when set.
  QLabel* name = previewLabel(QString::fromStdString(businessName_), theme.textTheme.headlineSmall, 800,
                              theme.colors.onSurface);
  name->setObjectName(QStringLiteral("receiptBusinessName"));
  name->setAlignment(Qt::AlignCenter);
  name->setWordWrap(true);
  card->addWidget(name);
  for (const auto& [text, objectName] : {std::pair{organization_.address, QStringLiteral("receiptAddress")},
                                         std::pair{organization_.phone, QStringLiteral("receiptPhone")}}) {
    // An empty string counts as not set, so it leaves no blank line.
    if (!text || text->empty()) continue;
    QLabel* line = previewLabel(QString::fromStdString(*text), theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant);
    line->setObjectName(objectName);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    card->addWidget(line);
  }

  divider();
  addRow(card, qsPreview(l10n.receiptNumber()).toUpper(), QString::fromStdString(invoice_.invoiceNumber),
         QStringLiteral("receiptNumberRow"), 700);
  addRow(card, qsPreview(l10n.date()).toUpper(), QString::fromStdString(sheet.date), QStringLiteral("receiptDate"));
  addRow(card, qsPreview(l10n.timeLabel()).toUpper(), QString::fromStdString(sheet.time), QStringLiteral("receiptTime"));
  if (sheet.billedTo) {
    addRow(card, qsPreview(l10n.billedTo()).toUpper(), QString::fromStdString(*sheet.billedTo),
           QStringLiteral("receiptBilledTo"), 600);
  }

  // The items in columns of 4 : 1 : 2 : 2.
  divider();
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);
  // The stretches, alignments and headings are indexed by the same column number, so a change of
  // order must be made in all three and in the cells below.
  const int weights[] = {4, 1, 2, 2};
  const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
  const std::string_view headings[] = {l10n.itemLabel(), l10n.quantity(), l10n.priceLabel(), l10n.total()};
  for (int column = 0; column < 4; ++column) {
    grid->setColumnStretch(column, weights[column]);
    QLabel* heading = previewLabel(qsPreview(headings[column]).toUpper(), theme.textTheme.labelSmall, 700,
                                   theme.colors.onSurfaceVariant);
    heading->setAlignment(aligns[column] | Qt::AlignVCenter);
    grid->addWidget(heading, 0, column);
  }
  // Row 0 holds the headings.
  int gridRow = 1;
  for (const ReceiptPreviewLine& line : sheet.lines) {
    // Name and code share one box in the first column. The stretch at its foot takes up any spare
    // height, so the name stays level with the figures beside it.
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(2);
    const QString itemName = line.name ? QString::fromStdString(*line.name) : qsPreview(l10n.unknown());
    QLabel* item = previewLabel(itemName, theme.textTheme.bodyMedium, 700, theme.colors.onSurface);
    item->setWordWrap(true);
    item->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    nameBox->addWidget(item);
    // Stays empty when the line has no code, which keeps the number of fields in itemTexts_ the
    // same.
    QString skuText;
    if (line.sku) {
      skuText = qsPreview(l10n.sku()) + QStringLiteral(": ") + QString::fromStdString(*line.sku);
      // Wrapped as the name is: a long code in the narrow column would lose its end.
      QLabel* sku = previewLabel(skuText, theme.textTheme.bodySmall, 400, theme.colors.onSurfaceVariant);
      sku->setWordWrap(true);
      nameBox->addWidget(sku);
    }
    // No alignment for the box in its cell: an aligned layout is given the height of its size
    // hint, worked out for a wider column, and a name wrapped onto two lines was drawn in the
    // height of one, its first line cut at the top and its last at the bottom.
    nameBox->addStretch(1);
    grid->addLayout(nameBox, gridRow, 0);
    const QString cells[] = {QString::fromStdString(line.quantity), QString::fromStdString(line.price),
                             QString::fromStdString(line.total)};
    // Column 0 is the name box, so the figures start at column 1 and are looked up one lower: the
    // total, in bold, is cells[2] in column 3.
    for (int column = 1; column < 4; ++column) {
      QLabel* cell = previewLabel(cells[column - 1], theme.textTheme.bodyMedium, column == 3 ? 700 : 400,
                                  theme.colors.onSurface);
      cell->setAlignment(aligns[column] | Qt::AlignTop);
      grid->addWidget(cell, gridRow, column, Qt::AlignTop);
    }
    // An item without a code leaves its field empty, as in "Tea||2|5.00|10.00", so the position of
    // each field stays fixed.
    itemTexts_ << QStringList{itemName, skuText, cells[0], cells[1], cells[2]}.join(QLatin1Char('|'));
    ++gridRow;
  }
  card->addLayout(grid);

  // The summary: subtotal, tax always, discount when there is one, the total, the payment.
  divider();
  addRow(card, qsPreview(l10n.subtotal()), QString::fromStdString(sheet.subtotal), QStringLiteral("receiptSubtotal"));
  addRow(card, qsPreview(l10n.tax()), QString::fromStdString(sheet.tax), QStringLiteral("receiptTax"));
  if (sheet.discount) {
    addRow(card, qsPreview(l10n.discount()), QString::fromStdString(*sheet.discount), QStringLiteral("receiptDiscount"),
           600, theme.customColors.success);
  }
  auto* totalRow = new QHBoxLayout;
  QLabel* totalLabel = previewLabel(qsPreview(l10n.total()).toUpper(), theme.textTheme.titleMedium, 800, theme.colors.primary);
  QLabel* total = previewLabel(QString::fromStdString(sheet.grandTotal), theme.textTheme.headlineSmall, 800,
                               theme.colors.onSurface);
  total->setObjectName(QStringLiteral("receiptGrandTotal"));
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  totalRow->addWidget(totalLabel, 0, Qt::AlignBottom);
  totalRow->addWidget(total, 1, Qt::AlignBottom);
  card->addSpacing(4);
  card->addLayout(totalRow);
  // The total has larger type than addRow() gives, so its row is built by hand and has to be
  // recorded here; otherwise rowTexts() would leave it out.
  rows_.push_back({totalLabel, total});
  addRow(card, qsPreview(l10n.payment()) + QStringLiteral(":"),
         receiptPaymentMethodLabel(invoice_.paymentMethod, l10n).toUpper(), QStringLiteral("receiptPayment"), 700);
}

// Switches the screen into and out of its busy state, and is the one place where the flag, both
// buttons and the spinner change together. Every path through savePdf() that turns it on has to
// lead to a call that turns it off, or both buttons stay disabled.
void ReceiptPreviewScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving);
  print_->setEnabled(!saving);
  // The caption and icon make way for the spinner and are set again from the same sources as in
  // the constructor.
  save_->setText(saving ? QString() : qsPreview(l10n_.savePdf()));
  save_->setIcon(saving ? QIcon() : appIcon(QStringLiteral("file-text"), ThemeStyle::color(theme_.colors.primary)));
  // Centred from the button's present size, as no layout does it: in a button of 170 by 40, an
  // 18-pixel spinner goes to 76, 11.
  saveSpinner_->move((save_->width() - saveSpinner_->width()) / 2, (save_->height() - saveSpinner_->height()) / 2);
  saveSpinner_->setVisible(saving);
}

// Shared by both ways a save can fail, making the PDF and writing it; the text follows the
// translated word for an error.
void ReceiptPreviewScreen::failed(const QString& text) {
  showAppToast(this, qsPreview(l10n_.error()) + QStringLiteral(": ") + text, {.type = ToastType::error});
}

// Runs in two parts. The PDF is made before the method returns; choosing the path and writing the
// file happen later, in the dialog's signals, and the screen stays busy in between.
void ReceiptPreviewScreen::savePdf() {
  // A second call while a save is under way would open another dialog, so it is ignored.
  if (saving_) return;
  setSaving(true);
  QByteArray bytes;
  try {
    // The page format follows the receipt settings as they are at this moment. Making the bytes
    // before the dialog opens means a failure is reported before anyone is asked for a path.
    const ReceiptPageFormat format = receiptPageFormat(container_.read(receiptSettingsProvider));
    bytes = container_.read(receiptServiceProvider)
                ->generateReceiptPdfBytes(*container_.read(orgDateFormattersProvider), invoice_, items_, l10n_,
                                          organization_, format, businessName_);
  } catch (const std::exception& error) {
    failed(QString::fromUtf8(error.what()));
    // No dialog will open on this path, so its finished signal cannot end the busy state and it is
    // ended here.
    setSaving(false);
    return;
  }
  // The desktop has no share sheet: the PDF goes where the cashier saves it.
  const QString fileName = QStringLiteral("Receipt_") + QString::fromStdString(invoice_.invoiceNumber) +
                           QStringLiteral(".pdf");
  auto* dialog = new QFileDialog(this, qsPreview(l10n_.savePdf()), documentsFolder(), QStringLiteral("PDF (*.pdf)"));
  dialog->setObjectName(QStringLiteral("receiptSaveDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // Adds the extension when a name is typed without one.
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  dialog->selectFile(fileName);
  // The dialog deletes itself on closing, so each save starts with a fresh one.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Turns null when the screen is destroyed, which the handlers check before they touch it.
  QPointer<ReceiptPreviewScreen> self(this);
  // The bytes are captured by value, since savePdf() has returned long before a path is chosen.
  connect(dialog, &QFileDialog::fileSelected, this, [self, bytes](const QString& path) {
    if (!self) return;
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
    // write leaves an existing file of that name as it was.
    QSaveFile file(path);
    // The checks run in order and stop at the first failure; a short write counts as one, even if
    // the call itself gave no error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      self->failed(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + file.errorString());
    }
  });
  // The dialog emits this signal on cancelling as well as on accepting, so the buttons come back
  // either way.
  connect(dialog, &QFileDialog::finished, this, [self] {
    if (self) self->setSaving(false);
  });
  // Returns at once instead of waiting for the answer, which is why the rest of the work sits in
  // the handlers above.
  dialog->open();
}

// Passes the screen along with the same data as savePdf(), but no page format. It leaves the busy
// state alone; while a save is under way it cannot be started from its button, which setSaving()
// has disabled.
void ReceiptPreviewScreen::printReceipt() {
  container_.read(receiptServiceProvider)
      ->printReceipt(this, *container_.read(orgDateFormattersProvider), invoice_, items_, l10n_, organization_,
                     businessName_);
}

}  // namespace quellix::app
