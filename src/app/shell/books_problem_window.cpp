/*
 * Builds the window that stands in for the program when its books cannot be opened, and carries
 * the person's choice back to its owner. The constructor asks the view model which texts and
 * actions apply and creates only those, so the restore widgets exist only when a restore is
 * possible. Presses go out through the callbacks in `actions_`. The owner reports progress through
 * `setRestoring`, `showRestoreFailure` and `triedAgain`, which reveal lines built hidden and have
 * `bringIntoView` make room for them. `restoring_` blocks every button, and quitting, while a
 * restore runs.
 */
#include "app/shell/books_problem_window.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/custom_button.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// The label is returned without a parent; the caller must add it to a layout, which gives it an
// owner.
WrappingLabel* textLabel(const std::string& text, const QString& name, const TextStyle& style, int weight,
                         Argb colour) {
  auto* label = new WrappingLabel(qtText(text));
  // The folder's path and a restore's error are outside text.
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(name);
  QuellBaseDialog::styleText(label, style, weight, colour);
  return label;
}

// The window stands on its own, not over a page, so its card takes more of the window than a
// dialog's: wide enough for its actions side by side and the backups' dates on one line.
class BooksProblemFrame : public QuellBaseDialog {
 public:
  using QuellBaseDialog::QuellBaseDialog;
  // The 48 is the outer layout's 24 margin on both sides. The constructor's 640 gives 640 - 48 =
  // 592; 300 would give 252, raised to 280, and 700 would give 652, cut to 600.
  void fitTo(int windowWidth) override { setFixedWidth(std::clamp(windowWidth - 48, 280, 600)); }
};

}  // namespace

BooksProblemWindow::BooksProblemWindow(std::unique_ptr<BooksProblemViewModel> model, const ThemeData& theme,
                                       Actions actions, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("booksProblemWindow"));
  setWindowTitle(QStringLiteral("Quellix Ledger"));
  setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this window's object name, so the background does not spread to the widgets
  // inside; the two names must stay the same.
  setWidgetStyleSheet(this, QStringLiteral("QDialog#booksProblemWindow { background: %1; }")
                                .arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  setMinimumWidth(560);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const Argb onSurface = theme.colors.onSurface;
  const Argb dimmed = withOpacity(onSurface, 0.7);
  column->addWidget(
      textLabel(model_->sentence(), QStringLiteral("booksProblemSentence"), theme.textTheme.bodyLarge, 400, onSurface));
  WrappingLabel* where =
      textLabel(model_->whereText(), QStringLiteral("booksProblemWhere"), theme.textTheme.bodyMedium, 400, dimmed);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(where);
  if (model_->showsFileUnchanged()) {
    column->addWidget(textLabel(model_->fileUnchangedText(), QStringLiteral("booksProblemUnchanged"),
                                theme.textTheme.bodyMedium, 400, dimmed));
  }
  // Built empty and hidden so that its place under the texts is fixed; `triedAgain` fills and
  // shows it.
  stillThere_ =
      textLabel({}, QStringLiteral("booksProblemStillThere"), theme.textTheme.bodyMedium, 500, theme.colors.error);
  stillThere_->hide();
  column->addWidget(stillThere_);

  std::vector<QWidget*> actionButtons;
  // Enters each button in two lists: `actionButtons` goes to the frame in the order of the calls
  // below, `buttons_` is what `updateButtons` disables. A button made without this helper would
  // stay live during a restore.
  auto button = [&](const std::string& label, ButtonType type, std::function<void()> pressed, const QString& name) {
    auto* made = new CustomButton(theme, qtText(label), {.onPressed = std::move(pressed), .type = type});
    made->setObjectName(name);
    buttons_.push_back(made);
    actionButtons.push_back(made);
    return made;
  };

  // When this is false, `backups_`, `busy_` and `restoreError_` stay null, which is why the later
  // methods test them.
  if (model_->canRestore()) {
    column->addSpacing(8);
    column->addWidget(textLabel(model_->backupsHeading(), QStringLiteral("booksBackupsHeading"),
                                theme.textTheme.titleSmall, 600, onSurface));
    if (model_->backups().empty()) {
      column->addWidget(textLabel(model_->noBackupsText(), QStringLiteral("booksNoBackups"), theme.textTheme.bodyMedium,
                                  400, dimmed));
    } else {
      QStringList rows;
      for (const std::string& row : model_->backupRows()) rows << qtText(row);
      // Row n must stand for `backups()[n]`: the restore button turns the selected row straight
      // into an index there.
      backupRows_ = new QStringListModel(rows, this);
      backups_ = new QListView;
      backups_->setObjectName(QStringLiteral("booksBackups"));
      backups_->setModel(backupRows_);
      backups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
      backups_->setSelectionMode(QAbstractItemView::SingleSelection);
      // Up to four backups in view without scrolling; more scroll within the list.
      const int shownRows = std::min(static_cast<int>(rows.size()), 4);
      // The row height can be asked only now, with the model set and at least one row in it. Six
      // backups with rows 20 high and a frame 1 wide give 4 * 20 + 2 + 4 = 86.
      backups_->setFixedHeight(shownRows * backups_->sizeHintForRow(0) + 2 * backups_->frameWidth() + 4);
      // The first backup starts selected, so the restore button has a choice to act on at once.
      backups_->setCurrentIndex(backupRows_->index(0));
      column->addWidget(backups_);
    }
    // A restore of large books takes a minute or more: the window says it is working meanwhile.
    busy_ = new QWidget;
    busy_->setObjectName(QStringLiteral("booksRestoringBusy"));
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(12);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("booksRestoringBar"));
    // An empty range makes the bar show movement without a percentage, as no progress figure
    // reaches this window.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(96, 6);
    setWidgetStyleSheet(bar, QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                            "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(onSurface, 0.12)),
                                      ThemeStyle::cssColor(theme.colors.primary)));
    busyRow->addWidget(bar, 0, Qt::AlignVCenter);
    restoringText_ = textLabel(model_->restoringText(), QStringLiteral("booksRestoring"), theme.textTheme.bodyMedium,
                               500, onSurface);
    busyRow->addWidget(restoringText_, 1);
    busy_->hide();
    column->addWidget(busy_);
    restoreError_ =
        textLabel({}, QStringLiteral("booksRestoreError"), theme.textTheme.bodyMedium, 500, theme.colors.error);
    restoreError_->hide();
    column->addWidget(restoreError_);
  }
  // Spare height stays below the texts, not between them.
  column->addStretch(1);

  // Goes through `reject`, so the button, Escape and the title bar's close all obey the same check
  // for a running restore.
  button(
      model_->quitLabel(), ButtonType::text, [this] { reject(); }, QStringLiteral("booksQuit"));
  button(
      model_->openFolderLabel(), ButtonType::secondary,
      [this] {
        if (actions_.openFolder) actions_.openFolder(model_->booksFolder());
      },
      QStringLiteral("booksOpenFolder"));
  // The list exists only under these same conditions, so the handler can use `backups_` without a
  // null test.
  if (model_->canRestore() && !model_->backups().empty()) {
    restore_ = button(
        model_->restoreLabel(), ButtonType::primary,
        [this] {
          const QModelIndex chosen = backups_->currentIndex();
          if (!chosen.isValid() || !actions_.restore) return;
          actions_.restore(model_->backups().at(static_cast<size_t>(chosen.row())).file);
        },
        QStringLiteral("booksRestore"));
  }
  if (model_->canTryAgain()) {
    button(
        model_->tryAgainLabel(), ButtonType::primary,
        [this] {
          if (actions_.tryAgain) actions_.tryAgain();
        },
        QStringLiteral("booksTryAgain"));
  }

  auto* frame = new BooksProblemFrame(qtText(model_->title()), content, actionButtons, theme);
  frame->setObjectName(QStringLiteral("booksProblemFrame"));
  frame->titleLabel()->setObjectName(QStringLiteral("booksProblemTitle"));
  frame_ = frame;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addWidget(frame, 0, Qt::AlignHCenter);
  frame->fitTo(640);
}

BooksProblemWindow::~BooksProblemWindow() = default;

// Call it with false once a restore ends, failed or not: `showRestoreFailure` does not enable the
// buttons again.
void BooksProblemWindow::setRestoring(bool restoring) {
  restoring_ = restoring;
  // Reads `restoring_`, so the flag has to be set first.
  updateButtons();
  if (busy_ == nullptr) return;
  busy_->setVisible(restoring);
  if (restoring) {
    // The sentence of an earlier failed attempt would otherwise stand beside the working bar.
    if (restoreError_ != nullptr) restoreError_->hide();
    bringIntoView(busy_);
  }
}

// The sentence shown is the one the model makes of `error`; when it gives none, nothing appears.
void BooksProblemWindow::showRestoreFailure(const std::string& error) {
  model_->restoreFailed(error);
  if (restoreError_ != nullptr && model_->restoreError()) {
    restoreError_->setText(qtText(*model_->restoreError()));
    restoreError_->show();
    bringIntoView(restoreError_);
  }
}

void BooksProblemWindow::triedAgain(BooksProblemKind found) {
  model_->triedAgain(found);
  if (!model_->triedAgainText()) return;
  stillThere_->setText(qtText(*model_->triedAgainText()));
  stillThere_->show();
  bringIntoView(stillThere_);
}

// The order matters: the content takes its new height first, then the layout is activated so that
// `sizeHint` counts the new line.
void BooksProblemWindow::bringIntoView(QWidget* shown) {
  if (QWidget* content = frame_->scrollArea()->widget()) content->adjustSize();
  frame_->updateGeometry();
  layout()->activate();
  const int wanted = sizeHint().height();
  const QScreen* screen = this->screen();
  const int room = screen != nullptr ? screen->availableGeometry().height() : wanted;
  // Only ever grows the window. At height 500, a wanted 700 on a screen with room for 800 gives
  // 700, and a wanted 900 gives 800, with the rest left to scrolling.
  if (height() < wanted) resize(width(), std::min(wanted, std::max(room, minimumHeight())));
  // Gives the scroll area its new size before the scroll position is worked out from it.
  layout()->activate();
  frame_->scrollArea()->ensureWidgetVisible(shown, 0, 0);
}

// The base class's `reject` is not called, so the window stays up until its owner takes it down.
void BooksProblemWindow::reject() {
  if (restoring_) return;
  if (actions_.quit) actions_.quit();
}

void BooksProblemWindow::updateButtons() {
  for (CustomButton* made : buttons_) made->setEnabled(!restoring_);
  if (backups_ != nullptr) backups_->setEnabled(!restoring_);
}

}  // namespace quellix::app
