/*
 * Draws a three-step Excel import page and forwards what the user does to a ProductImportWizard,
 * which holds the step, the options and the results. The widgets keep no import state of their
 * own: a press calls the wizard, the wizard reports back through onChanged, and redraw() rebuilds
 * the step bar and the step's content from its current values. Messages take a second path,
 * onToast, and appear as toasts. Because each redraw replaces the widgets of the step, a pointer
 * to one of them is good only until the next change.
 */
#include "app/inventory/product_import_wizard.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/inventory/product_form_kit.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/documents_folder.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/xlsx/xlsx_read_limits.h"
#include "core/navigation/app_router.h"
#include "core/screens/inventory/container_product_import_gateway.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"

namespace quellix::app {

namespace {

using Kit = ProductFormKit;
using Step = ProductImportWizard::Step;


// The default file picker, used until setFilePicker() replaces it. Qt returns an empty path when
// the dialog is cancelled, which becomes nullopt here so that pickFile() can tell a cancel from a
// choice.
std::optional<QString> chooseWorkbook(QWidget* parent) {
  const QString path =
      QFileDialog::getOpenFileName(parent, QString(), documentsFolder(), QStringLiteral("Excel (*.xlsx)"));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// Makes a widget with a margin-free vertical layout already installed. Callers fill it through
// columnLayout().
QWidget* column(QWidget* parent = nullptr, int spacing = 16) {
  auto* holder = new QWidget(parent);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return holder;
}

// The cast is unchecked, so pass only holders made by column(); a widget with another layout, or
// with none, breaks this.
QVBoxLayout* columnLayout(QWidget* holder) { return static_cast<QVBoxLayout*>(holder->layout()); }

}  // namespace

// The order of the members in the class matters: wizard_ is built from *gateway_, so gateway_ has
// to be declared, and thus initialized, before it. A null gateway is replaced by one built on the
// container. The container must be set even when a gateway is passed, since the scheduler is read
// from it in either case.
ExcelImportWizard::ExcelImportWizard(const ScreenContext& context, std::shared_ptr<ProductImportGateway> gateway,
                                     QWidget* parent)
    : QWidget(parent),
      context_(context),
      gateway_(gateway ? std::move(gateway) : std::make_shared<ContainerProductImportGateway>(*context.container)),
      wizard_(std::make_unique<ProductImportWizard>(*gateway_, *context.container->read(schedulerProvider))),
      pickFile_(chooseWorkbook) {
  setObjectName(QStringLiteral("ExcelImportWizard"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* page = column(nullptr, 24);
  columnLayout(page)->setContentsMargins(24, 16, 24, 24);
  // bar_ and content_ stay for the life of the page; redraw() only swaps what is inside them.
  bar_ = new QWidget;
  columnLayout(page)->addWidget(bar_);
  content_ = new QWidget;
  columnLayout(page)->addWidget(content_);
  // Takes up the spare height, so a short step stays at the top instead of being spread over the
  // page.
  columnLayout(page)->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the page and, being resizable, stretches it to its own
  // width.
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // Runs on each change the wizard reports. It captures this, which holds because the page owns
  // the wizard.
  wizard_->onChanged = [this] {
    redraw();
    // The busy state must reach the screen before the posted work takes the UI thread.
    if (wizard_->analysing() || wizard_->importing()) repaint();
  };
  // Errors get the error style and every other kind is shown as info. The OK action is empty on
  // purpose: the button is there to acknowledge the message, and nothing else in the page depends
  // on it.
  wizard_->onToast = [this](const ProductImportWizard::Toast& toast) {
    ToastOptions options;
    options.type = toast.kind == ProductImportWizard::Toast::Kind::error ? ToastType::error : ToastType::info;
    if (toast.okAction) {
      options.actionLabel = QStringLiteral("OK");
      options.onAction = [] {};
    }
    showAppToast(this, qtText(toast.text), options);
  };
  // The first drawing is made by hand, as no change has been reported yet and both holders are
  // still empty.
  redraw();
}

// Members are destroyed in reverse order of declaration, so wizard_ goes before the page lets go
// of the gateway_ it was built on.
ExcelImportWizard::~ExcelImportWizard() = default;

// Gets a path from the current picker, reads the file and hands its bytes to the wizard. A cancel
// returns early and leaves the wizard as it was, while a file that cannot be opened is reported to
// it as a failed pick with Qt's error text.
void ExcelImportWizard::pickFile() {
  const std::optional<QString> path = pickFile_(this);
  if (!path) return;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    wizard_->filePickFailed("Exception: " + file.errorString().toStdString());
    return;
  }
  // Never more than the reader accepts, plus one byte so that it reports the file as too large.
  const QByteArray bytes = file.read(static_cast<qint64>(XlsxReadLimits{}.maxFileBytes) + 1);
  // The workbook is passed on as raw bytes in a std::string. The length travels with it, so zero
  // bytes inside the file do not cut it short.
  wizard_->fileChosen(bytes.toStdString());
}

// Searches only the content of the current step, so a name from another step, or an unknown one,
// does nothing.
void ExcelImportWizard::press(const QString& name) {
  if (auto* target = content_->findChild<CustomButton*>(name)) target->click();
}

// Builds a button that can be found by its object name, which press() relies on. A disabled button
// is simply one that gets no onPressed action; busy is separate and only sets the loading state.
// An empty icon name leaves the icon out.
QWidget* ExcelImportWizard::button(const QString& name, const QString& label, ButtonType type, const QString& icon,
                                   std::function<void()> onPressed, bool busy, bool enabled) {
  const ThemeData& theme = *context_.theme;
  CustomButton::Options options;
  if (enabled) options.onPressed = std::move(onPressed);
  options.loading = busy;
  options.type = type;
  if (!icon.isEmpty()) {
    // The icon has to stand out from its background, so it takes onPrimary on a primary button and
    // the primary colour on the other types.
    options.icon = appIcon(icon, ThemeStyle::color(type == ButtonType::primary ? theme.colors.onPrimary
                                                                               : theme.colors.primary));
  }
  auto* b = new CustomButton(theme, label, std::move(options));
  b->setObjectName(name);
  b->setLeastHeight(44);
  return b;
}

// Draws three numbered badges joined by lines, with the state of each derived from its index
// compared with the current step. At index 1, for example, the first badge shows a check, the
// second a pencil and the third the number 3; the first line is coloured and the second is still
// grey.
QWidget* ExcelImportWizard::stepBar() {
  const ThemeData& theme = *context_.theme;
  // The step's enum value is used as an index into titles, so the enum's order and the titles'
  // order must agree.
  const int current = static_cast<int>(wizard_->step());
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const QString titles[] = {QStringLiteral("Select File"), QStringLiteral("Preview"), QStringLiteral("Finish")};
  for (int i = 0; i < 3; ++i) {
    const bool active = i <= current;
    // The last step is complete once reached; the others once passed.
    const bool complete = i < current || (i == 2 && current == 2);
    const Argb colour = active ? theme.colors.primary : withOpacity(theme.colors.onSurface, 0.38);
    auto* badge = new QLabel;
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    setWidgetStyleSheet(badge, QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: 600;")
                                   .arg(ThemeStyle::cssColor(colour), ThemeStyle::cssColor(theme.colors.onPrimary)));
    // The check is tested before the pencil because on the last step the badge is both complete
    // and current, and the check has to win.
    if (complete) {
      badge->setPixmap(appIconPixmap(QStringLiteral("check"), ThemeStyle::color(theme.colors.onPrimary), 16));
    } else if (i == current) {
      badge->setPixmap(appIconPixmap(QStringLiteral("pencil"), ThemeStyle::color(theme.colors.onPrimary), 14));
    } else {
      badge->setText(QString::number(i + 1));
    }
    row->addWidget(badge);
    row->addWidget(Kit::label(titles[i], theme.textTheme.titleSmall, i == current ? 700 : 500,
                              active ? theme.colors.onSurface : withOpacity(theme.colors.onSurface, 0.38)));
    // Two lines for three badges: none follows the last one. The line's stretch of 1 lets it take
    // the free width between the labels.
    if (i < 2) {
      auto* line = new QFrame;
      line->setFixedHeight(2);
      setWidgetStyleSheet(line, QStringLiteral("background: %1;")
                                    .arg(ThemeStyle::cssColor(i < current ? theme.colors.primary : theme.divider)));
      row->addWidget(line, 1);
    }
  }
  return bar;
}

// One row of the options card: an icon beside a switch with its title and description.
QWidget* ExcelImportWizard::optionRow(const QString& icon, const QString& title, const QString& description, bool on,
                                      std::function<void(bool)> onToggled) {
  const ThemeData& theme = *context_.theme;
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(16);
  auto* image = new QLabel;
  image->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.primary), 24));
  layout->addWidget(image);
  // switchRow() hands the check box back through this pointer. It is named after the row's title,
  // so changing a title also changes the name by which the box is found.
  QCheckBox* box = nullptr;
  QWidget* texts = Kit::switchRow(theme, title, description, on, std::move(onToggled), &box);
  box->setObjectName(title);
  layout->addWidget(texts, 1);
  return row;
}

// Builds the first step: the card with the template and file buttons, then the card with the
// import options. The switches show the configuration as it is at this moment; a later change
// becomes visible through a redraw, not by updating them.
QWidget* ExcelImportWizard::selectFileStep() {
  const ThemeData& theme = *context_.theme;
  auto* step = column();

  auto* zone = column(nullptr, 12);
  auto* badge = new QLabel;
  badge->setFixedSize(72, 72);
  badge->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(badge, QStringLiteral("background: %1; border-radius: 16px;")
                                 .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.08))));
  badge->setPixmap(appIconPixmap(QStringLiteral("file-spreadsheet"), ThemeStyle::color(theme.colors.primary), 36));
  columnLayout(zone)->addWidget(badge, 0, Qt::AlignHCenter);
  columnLayout(zone)->addWidget(Kit::label(QStringLiteral("Import your product list"), theme.textTheme.titleLarge, 700,
                                           theme.colors.onSurface),
                                0, Qt::AlignHCenter);
  QLabel* lines = Kit::label(QStringLiteral("Select an .xlsx file that follows the Quellix template format.\n"
                                            "Download the template below if you haven't already."),
                             theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurfaceVariant);
  lines->setAlignment(Qt::AlignHCenter);
  columnLayout(zone)->addWidget(lines, 0, Qt::AlignHCenter);
  auto* buttons = new QWidget;
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 8, 0, 0);
  buttonRow->setSpacing(12);
  // Equal stretches on both sides keep the two buttons centred.
  buttonRow->addStretch(1);
  buttonRow->addWidget(button(QStringLiteral("downloadTemplate"), QStringLiteral("Download Template"),
                              ButtonType::secondary, QStringLiteral("download"), [this] { wizard_->downloadTemplate(); }));
  buttonRow->addWidget(button(QStringLiteral("selectFile"), QStringLiteral("Select Excel File"), ButtonType::primary,
                              QStringLiteral("file-spreadsheet"), [this] { pickFile(); }));
  buttonRow->addStretch(1);
  columnLayout(zone)->addWidget(buttons);
  columnLayout(zone)->addWidget(Kit::label(QStringLiteral("Supported format: .xlsx only"), theme.textTheme.bodySmall,
                                           std::nullopt, theme.colors.onSurfaceVariant),
                                0, Qt::AlignHCenter);
  QuellCard::Options zoneOptions;
  zoneOptions.padding = QMargins(24, 32, 24, 32);
  columnLayout(step)->addWidget(new QuellCard(theme, zone, zoneOptions));

  columnLayout(step)->addWidget(Kit::label(QStringLiteral("Import Configuration"), theme.textTheme.titleMedium, 700,
                                           theme.colors.onSurface));
  columnLayout(step)->addWidget(Kit::label(QStringLiteral("Adjust how the import handles edge cases."),
                                           theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurfaceVariant));
  const ImportConfig& config = wizard_->config();
  auto* options = column(nullptr, 0);
  // Makes a new line on each call, since a widget can sit in only one place in a layout.
  auto divider = [&] {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
    return line;
  };
  // The duplicate switch always shows on: each press moves to the next handling.
  columnLayout(options)->addWidget(
      optionRow(QStringLiteral("copy"), QStringLiteral("Handling Duplicates"),
                qtText(ProductImportWizard::duplicateHandlingDescription(config.duplicateHandling)), true,
                [this](bool) { QMetaObject::invokeMethod(this, [this] { wizard_->cycleDuplicateHandling(); }, Qt::QueuedConnection); }));
  columnLayout(options)->addWidget(divider());
  columnLayout(options)->addWidget(optionRow(
      QStringLiteral("tag"), QStringLiteral("Create Missing Categories"),
      QStringLiteral("Automatically create new categories from file"), config.createMissingCategories, [this](bool on) {
        // Queued because the change can lead to a redraw, which clears content_ and with it the
        // switch that is still handling its own toggle. With this as the context object, Qt drops
        // the pending call if the page is destroyed first.
        QMetaObject::invokeMethod(this, [this, on] { wizard_->setCreateMissingCategories(on); }, Qt::QueuedConnection);
      }));
  columnLayout(options)->addWidget(divider());
  columnLayout(options)->addWidget(optionRow(
      QStringLiteral("package-plus"), QStringLiteral("Import Opening Stock"),
      QStringLiteral("Create stock entries for \"Opening Quantity\" column"), config.importOpeningStock, [this](bool on) {
        // Queued for the same reason as above. The new value is captured by copy because the call
        // runs after this handler has returned.
        QMetaObject::invokeMethod(this, [this, on] { wizard_->setImportOpeningStock(on); }, Qt::QueuedConnection);
      }));
  columnLayout(step)->addWidget(new QuellCard(theme, options));
  return step;
}

// One figure of the preview. A single colour gives the whole look: full strength for icon and
// number, 6% for the background and 25% for the border.
QWidget* ExcelImportWizard::statCard(const QString& icon, int64_t value, const QString& label, Argb colour) {
  const ThemeData& theme = *context_.theme;
  auto* body = column(nullptr, 6);
  auto* image = new QLabel;
  image->setPixmap(appIconPixmap(icon, ThemeStyle::color(colour), 22));
  columnLayout(body)->addWidget(image);
  QLabel* number = Kit::label(QString::number(value), theme.textTheme.headlineSmall, 700, colour);
  // The number is named after its caption, so the count under "Valid" is found by the name
  // "Valid". Captions within one step therefore need to differ.
  number->setObjectName(label);
  columnLayout(body)->addWidget(number);
  columnLayout(body)->addWidget(Kit::label(label, theme.textTheme.bodySmall, std::nullopt, theme.colors.onSurfaceVariant));
  QuellCard::Options options;
  options.colour = withOpacity(colour, 0.06);
  options.border = QuellCard::Border{1, withOpacity(colour, 0.25)};
  return new QuellCard(theme, body, options);
}

// Builds the second step in one of four forms, tested in this order: analysis running, no result,
// a result that failed as a whole, and the normal preview. The order matters, because each later
// form relies on the earlier tests having returned; result is only dereferenced once it is known
// to be set.
QWidget* ExcelImportWizard::previewStep() {
  const ThemeData& theme = *context_.theme;
  auto* step = column();
  const std::optional<ExcelImportResult>& result = wizard_->result();
  // Tested before the result, so the spinner is shown while a file is being analysed whatever the
  // result holds.
  if (wizard_->analysing()) {
    auto* spinner = new KitSpinner(theme.colors.primary, 36, 3);
    columnLayout(step)->addWidget(spinner, 0, Qt::AlignHCenter);
    columnLayout(step)->addWidget(Kit::label(QStringLiteral("Analyzing Excel file..."), theme.textTheme.bodyLarge,
                                             std::nullopt, theme.colors.onSurface),
                                  0, Qt::AlignHCenter);
    return step;
  }
  if (!result) {
    columnLayout(step)->addWidget(
        Kit::label(QStringLiteral("No file loaded"), theme.textTheme.bodyLarge, std::nullopt, theme.colors.onSurface), 0,
        Qt::AlignHCenter);
    return step;
  }
  if (result->failed()) {
    auto* icon = new QLabel;
    icon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error), 48));
    columnLayout(step)->addWidget(icon, 0, Qt::AlignHCenter);
    // Dereferences the error without a test, so failed() must be true only when an error text is
    // present.
    QLabel* error = Kit::label(qtText(*result->error), theme.textTheme.bodyLarge, std::nullopt, theme.colors.error);
    error->setObjectName(QStringLiteral("previewError"));
    error->setWordWrap(true);
    error->setAlignment(Qt::AlignHCenter);
    columnLayout(step)->addWidget(error);
    columnLayout(step)->addWidget(button(QStringLiteral("backToFileSelection"), QStringLiteral("Back to File Selection"),
                                         ButtonType::secondary, {}, [this] { wizard_->backToFileSelection(); }),
                                  0, Qt::AlignHCenter);
    return step;
  }
  // Each of the four cards has a stretch of 1, so they share the width in equal parts.
  auto* stats = new QWidget;
  auto* statsRow = new QHBoxLayout(stats);
  statsRow->setContentsMargins(0, 0, 0, 0);
  statsRow->setSpacing(12);
  statsRow->addWidget(statCard(QStringLiteral("list"), result->totalRows, QStringLiteral("Total Rows"), theme.colors.primary), 1);
  statsRow->addWidget(statCard(QStringLiteral("circle-check"), result->validCount(), QStringLiteral("Valid"),
                               theme.customColors.success), 1);
  statsRow->addWidget(statCard(QStringLiteral("triangle-alert"), result->invalidCount(), QStringLiteral("Invalid"),
                               theme.colors.error), 1);
  statsRow->addWidget(statCard(QStringLiteral("chevrons-right"), result->skippedCount(), QStringLiteral("Skipped"),
                               theme.colors.secondary), 1);
  columnLayout(step)->addWidget(stats);

  // Stays null when there are no invalid rows, so users of issuesList() must expect null even on
  // the preview step.
  issues_ = nullptr;
  if (result->invalidCount() > 0) {
    columnLayout(step)->addWidget(
        Kit::label(QStringLiteral("Issues Found"), theme.textTheme.titleMedium, 700, theme.colors.onSurface));
    // A view does not own its model, so the model is made a child of the step and goes away
    // together with it.
    auto* model = new QStandardItemModel(step);
    const QIcon errorIcon = appIcon(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error));
    // Each invalid row becomes one item of two lines. Row 7 without an error text reads "Row 7"
    // and below it "Unknown error".
    for (const ImportRowResult& row : result->errors()) {
      auto* item = new QStandardItem(errorIcon, QStringLiteral("Row ") + QString::number(row.rowNumber) +
                                                    QStringLiteral("\n") + qtText(row.error.value_or("Unknown error")));
      item->setEditable(false);
      model->appendRow(item);
    }
    issues_ = new QListView;
    issues_->setObjectName(QStringLiteral("issues"));
    issues_->setModel(model);
    // The fixed height keeps a long list of issues from pushing the buttons far down; the list
    // scrolls within itself.
    issues_->setFixedHeight(200);
    issues_->setSpacing(4);
    issues_->setSelectionMode(QAbstractItemView::NoSelection);
    setWidgetStyleSheet(issues_, QStringLiteral("QListView { border: 1px solid %1; border-radius: 8px; }")
                                     .arg(ThemeStyle::cssColor(theme.divider)));
    columnLayout(step)->addWidget(issues_);
  }

  auto* buttons = new QWidget;
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->addWidget(button(QStringLiteral("back"), QStringLiteral("Back"), ButtonType::text, {},
                              [this] { wizard_->backToFileSelection(); }));
  buttonRow->addStretch(1);
  // While an import runs, the button keeps its action and shows the loading state, even if
  // canImport() is false by then. When neither holds, it gets no action.
  buttonRow->addWidget(button(QStringLiteral("import"), qtText(wizard_->importButtonLabel()), ButtonType::primary, {},
                              [this] { wizard_->startImport(); }, wizard_->importing(),
                              wizard_->canImport() || wizard_->importing()));
  columnLayout(step)->addWidget(buttons);
  return step;
}

// Builds the last step. Whether finishError() holds a text decides everything here: the colour,
// the icon, the title and the lines below.
QWidget* ExcelImportWizard::finishStep() {
  const ThemeData& theme = *context_.theme;
  auto* step = column(nullptr, 12);
  const std::optional<std::string> error = wizard_->finishError();
  const Argb colour = error ? theme.colors.error : theme.customColors.success;
  auto* badge = new QLabel;
  badge->setFixedSize(96, 96);
  badge->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(
      badge,
      QStringLiteral("background: %1; border-radius: 48px;").arg(ThemeStyle::cssColor(withOpacity(colour, 0.1))));
  badge->setPixmap(appIconPixmap(error ? QStringLiteral("circle-x") : QStringLiteral("circle-check"),
                                 ThemeStyle::color(colour), 52));
  columnLayout(step)->addWidget(badge, 0, Qt::AlignHCenter);
  QLabel* title = Kit::label(error ? QStringLiteral("Import Failed") : QStringLiteral("Import Completed!"),
                             theme.textTheme.headlineSmall, 700, theme.colors.onSurface);
  title->setObjectName(QStringLiteral("finishTitle"));
  columnLayout(step)->addWidget(title, 0, Qt::AlignHCenter);
  if (error) {
    // A file that failed as a whole imported nothing: its reason, not a count of 0.
    QLabel* reason = Kit::label(qtText(*error), theme.textTheme.bodyLarge, std::nullopt, theme.colors.error);
    reason->setObjectName(QStringLiteral("finishError"));
    reason->setWordWrap(true);
    reason->setAlignment(Qt::AlignHCenter);
    columnLayout(step)->addWidget(reason);
    // Offered only after a failure, so that the user can choose another file without leaving the
    // page.
    columnLayout(step)->addWidget(button(QStringLiteral("backToFileSelection"), QStringLiteral("Back to File Selection"),
                                         ButtonType::secondary, {}, [this] { wizard_->backToFileSelection(); }),
                                  0, Qt::AlignHCenter);
  } else {
    QLabel* success = Kit::label(qtText(wizard_->finishSuccessLine()), theme.textTheme.bodyLarge, std::nullopt,
                                 theme.colors.onSurface);
    success->setObjectName(QStringLiteral("finishSuccess"));
    columnLayout(step)->addWidget(success, 0, Qt::AlignHCenter);
    // An import can complete although some rows failed. The extra line appears below the success
    // line only when the wizard supplies one.
    if (const std::optional<std::string> failed = wizard_->finishFailedRowsLine()) {
      QLabel* line = Kit::label(qtText(*failed), theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
      line->setObjectName(QStringLiteral("finishFailedRows"));
      columnLayout(step)->addWidget(line, 0, Qt::AlignHCenter);
    }
  }
  // Shown after success and failure alike, as the way out of the page.
  columnLayout(step)->addWidget(button(QStringLiteral("backToInventory"), QStringLiteral("Back to Inventory"),
                                       ButtonType::primary, QStringLiteral("arrow-left"),
                                       [this] {
                                         // Goes back to the previous page if there is one. When
                                         // pop() returns false, as it may if the import page was
                                         // opened directly, it goes to the inventory page instead.
                                         // Without a router the press does nothing.
                                         AppRouter* router = context_.router;
                                         if (router && !router->pop()) router->go("/inventory");
                                       }),
                                0, Qt::AlignHCenter);
  return step;
}

// Rebuilds both holders from the wizard's current step. It is the only place that fills them, so a
// new step needs a case here as well as a title in stepBar().
void ExcelImportWizard::redraw() {
  QLayout* barLayout = Kit::emptied(bar_);
  barLayout->addWidget(stepBar());
  QLayout* layout = Kit::emptied(content_);
  // The old list belonged to the content just cleared. The pointer is reset before the new step is
  // built, and only previewStep() sets it again.
  issues_ = nullptr;
  switch (wizard_->step()) {
    case Step::selectFile: layout->addWidget(selectFileStep()); break;
    case Step::preview: layout->addWidget(previewStep()); break;
    case Step::finish: layout->addWidget(finishStep()); break;
  }
}

}  // namespace quellix::app
