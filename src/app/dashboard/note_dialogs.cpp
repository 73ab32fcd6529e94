/*
 * Builds the two note dialogs and the colour picker that the editor uses. The editor keeps a
 * working copy of the text, colour and pin in values_, and its controls write their changes there
 * at once, so saving reads no widget and cancelling just drops the copy. The viewer shows a note
 * and keeps no reference to it. In both dialogs a button that leads on closes the dialog through
 * QuellDialog first and runs the caller's callback after that. Nothing is stored here; the
 * callbacks decide what becomes of the values.
 */
#include "app/dashboard/note_dialogs.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/kit/wrapping_label.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/note_rules.h"

namespace quellix::app {

namespace {

constexpr Argb kDeleteRed = 0xFFEF4444;

// The cast keeps the low 32 bits, laid out as 0xAARRGGBB. fromRgba() keeps their alpha, which the
// QColor constructor taking a QRgb would ignore.
QColor noteArgb(int64_t colour) { return QColor::fromRgba(static_cast<QRgb>(colour)); }

// One palette circle: a 36-px disc, ringed and checked when chosen.
class ColourCircle : public QToolButton {
 public:
  // The button is 48 px wide for a 36-px disc, so circles placed side by side without layout
  // spacing still stand 12 px apart.
  ColourCircle(int64_t colour, QWidget* parent) : QToolButton(parent), colour_(colour) {
    setFixedSize(36 + 12, 36);
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setAutoRaise(true);
  }

 protected:
  // A pen is centred on its path, so the 2-px ring needs the disc drawn in by half a pixel: the
  // path runs from x 7 to 41 and the ring's outer edge from 6 to 42, within the 36-px square. The
  // tick's 20-px box at 14, 8 shares the disc's centre at 24, 18.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(6.5, 0.5, 35, 35);
    if (isChecked()) {
      painter.setPen(QPen(Qt::black, 2));
      painter.setBrush(noteArgb(colour_));
      painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
      painter.drawPixmap(QRect(14, 8, 20, 20), appIconPixmap(QStringLiteral("check"), QColor(0, 0, 0, 222), 20));
    } else {
      painter.setPen(QPen(Qt::transparent, 1));
      painter.setBrush(noteArgb(colour_));
      painter.drawEllipse(disc);
    }
  }

 private:
  int64_t colour_;
};

// The button comes back without a parent; the dialog becomes its owner once the row holding it
// joins the dialog's layout.
QToolButton* noteIconButton(const QString& icon, const QColor& colour, int size) {
  auto* button = new QToolButton;
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(icon, colour));
  button->setIconSize({size, size});
  return button;
}

}  // namespace

NoteColourPicker::NoteColourPicker(int64_t colour, std::function<void(int64_t)> onPick, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int64_t value : kNotePalette) {
    auto* circle = new ColourCircle(value, this);
    // A click has already flipped the circle's own check state, so a second click on the chosen
    // circle would leave it unchecked. Setting every circle again from the colour undoes that and
    // also clears the former choice.
    connect(circle, &QToolButton::clicked, this, [this, value, onPick] {
      setColour(value);
      if (onPick) onPick(value);
    });
    circles_.push_back(circle);
    row->addWidget(circle);
  }
  row->addStretch(1);
  // Runs after the loop because it marks the circles collected there. The starting colour is not
  // reported to onPick.
  setColour(colour);
}

// A colour outside the palette is kept in colour_ but leaves every circle unchecked. setChecked()
// emits toggled and not clicked, so a call from outside does not reach onPick.
void NoteColourPicker::setColour(int64_t colour) {
  colour_ = colour;
  const std::optional<size_t> selected = paletteIndexOf(colour);
  for (size_t i = 0; i < circles_.size(); ++i) circles_[i]->setChecked(selected && *selected == i);
}

std::optional<size_t> NoteColourPicker::selectedIndex() const { return paletteIndexOf(colour_); }

// The starting values are moved into values_, so the body must read values_ and not the moved-from
// parameter. Without onDelete no delete button is made and delete_ stays null.
NoteEditorDialog::NoteEditorDialog(const ThemeData& theme, const AppLocalizations& l10n, const QString& title,
                                   Values initial, const QString& saveLabel, std::function<void(const Values&)> onSave,
                                   std::function<void()> onDelete, QWidget* parent)
    : RoundedPanel(theme.colors.surface, 16, parent), values_(std::move(initial)), pinColour_(theme.colors.secondary) {
  setObjectName(QStringLiteral("noteEditorDialog"));
  setFixedWidth(400);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(0);

  auto* titleRow = new QHBoxLayout;
  auto* heading = new QLabel(title);
  applyKitText(heading, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  titleRow->addWidget(heading, 1);
  pin_ = noteIconButton(QStringLiteral("pin"), ThemeStyle::color(pinColour_), 24);
  pin_->setObjectName(QStringLiteral("notePinToggle"));
  connect(pin_, &QToolButton::clicked, this, [this] {
    values_.pinned = !values_.pinned;
    showPin();
  });
  titleRow->addWidget(pin_);
  if (onDelete) {
    titleRow->addSpacing(8);
    delete_ = noteIconButton(QStringLiteral("trash-2"), ThemeStyle::color(kDeleteRed), 22);
    delete_->setObjectName(QStringLiteral("noteDelete"));
    delete_->setToolTip(catalogueText(l10n.deleteNote()));
    // The editor closes before onDelete runs. The notes card opens its confirmation from there, so
    // declining the deletion does not bring the editor back.
    connect(delete_, &QToolButton::clicked, this, [this, onDelete] {
      QuellDialog::close(this);
      onDelete();
    });
    titleRow->addWidget(delete_);
  }
  column->addLayout(titleRow);
  column->addSpacing(16);

  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("noteText"));
  text_->setPlaceholderText(catalogueText(l10n.typeNoteHere()));
  text_->setPlainText(values_.text);
  const Argb fill = theme.isDark() ? 0xFF1E1E1E : kWhite;
  setWidgetStyleSheet(text_, QStringLiteral("QPlainTextEdit#noteText { background: %1; color: %2; border: none;"
                                            " border-radius: 12px; padding: 8px; }")
                                 .arg(ThemeStyle::cssColor(fill), ThemeStyle::cssColor(theme.colors.onSurface)));
  // Room for five lines: the 2 * 8 matches the padding in the style sheet above, and the document
  // adds its own margin at top and bottom. With a line spacing of 17 and a margin of 4 this gives
  // 85 + 16 + 8 = 109 px.
  const int lineHeight = text_->fontMetrics().lineSpacing();
  text_->setFixedHeight(5 * lineHeight + 2 * 8 + 2 * static_cast<int>(text_->document()->documentMargin()));
  connect(text_, &QPlainTextEdit::textChanged, this, [this] { values_.text = text_->toPlainText(); });
  column->addWidget(text_);
  column->addSpacing(20);
  auto* pickLabel = new QLabel(catalogueText(l10n.pickAColor()));
  applyKitText(pickLabel, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
  column->addWidget(pickLabel);
  column->addSpacing(12);
  picker_ = new NoteColourPicker(values_.colour, [this](int64_t colour) { values_.colour = colour; });
  column->addWidget(picker_);
  column->addSpacing(20);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  cancel_ = new CustomButton(theme, catalogueText(l10n.cancel()),
                             {.onPressed = [this] { QuellDialog::close(this); }, .type = ButtonType::text});
  // The values are copied before the dialog closes, so the callback works on its own copy and not
  // on a member of a dialog that is going away.
  save_ = new CustomButton(theme, saveLabel, {.onPressed = [this, onSave] {
                                                const Values values = values_;
                                                QuellDialog::close(this);
                                                if (onSave) onSave(values);
                                              }});
  actions->addWidget(cancel_);
  actions->addWidget(save_);
  column->addLayout(actions);
  showPin();
}

// Reads values_.pinned, so it must run after each change to it, and once at the end of the
// constructor for the starting state.
void NoteEditorDialog::showPin() {
  // A pinned note's pin is solid; an unpinned one's faint.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(pin_->graphicsEffect());
  // The effect is made on the first call and reused later. The button owns it, and setting a new
  // one each time would destroy the one before.
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(pin_);
    pin_->setGraphicsEffect(effect);
  }
  effect->setOpacity(values_.pinned ? 1.0 : 0.3);
}

// The inks are fixed shades of black and not theme colours, because the background is the note's
// own colour and does not follow the theme. Note and formatters are read only during construction.
NoteViewDialog::NoteViewDialog(const Note& note, const OrgDateFormatters& dates, std::function<void()> onEdit,
                               QWidget* parent)
    : RoundedPanel(static_cast<Argb>(note.colorValue), 16, parent) {
  setObjectName(QStringLiteral("noteViewDialog"));
  setFixedSize(300, 300);
  setSoftShadow(this, {.blurRadius = 24, .offset = QPointF(0, 6), .colour = QColor(0, 0, 0, 60), .cornerRadius = 16});

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 12, 12);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->addStretch(1);
  if (note.isPinned) {
    auto* pin = new QLabel;
    pin->setObjectName(QStringLiteral("notePinned"));
    pin->setPixmap(appIconPixmap(QStringLiteral("pin"), QColor(0, 0, 0, 153), 18));
    top->addWidget(pin);
  }
  close_ = noteIconButton(QStringLiteral("x"), QColor(0, 0, 0, 153), 18);
  connect(close_, &QToolButton::clicked, this, [this] { QuellDialog::close(this); });
  top->addWidget(close_);
  column->addLayout(top);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The viewport and the label's background are made transparent so that the panel's note colour
  // shows through the scroll area.
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  content_ = new WrappingLabel(QString::fromStdString(note.content));
  // The content is typed by the user: as plain text, any markup in it is shown literally and not
  // interpreted.
  content_->setTextFormat(Qt::PlainText);
  content_->setAlignment(Qt::AlignCenter);
  QFont contentFont;
  contentFont.setPixelSize(20);
  contentFont.setWeight(QFont::Medium);
  content_->setFont(contentFont);
  setWidgetStyleSheet(content_, QStringLiteral("color: rgba(0, 0, 0, 222);"));
  scroll->setWidget(content_);
  column->addWidget(scroll, 1);
  date_ = new QLabel(QString::fromStdString(dates.formatDate(note.date, kNoteViewDatePattern)));
  date_->setAlignment(Qt::AlignCenter);
  QFont dateFont;
  dateFont.setPixelSize(12);
  date_->setFont(dateFont);
  setWidgetStyleSheet(date_, QStringLiteral("color: rgba(0, 0, 0, 115);"));
  column->addWidget(date_);
  auto* bottom = new QHBoxLayout;
  edit_ = noteIconButton(QStringLiteral("pencil"), QColor(0, 0, 0, 153), 18);
  edit_->setObjectName(QStringLiteral("noteEdit"));
  // The viewer closes before the editor is opened, so the two do not stack.
  connect(edit_, &QToolButton::clicked, this, [this, onEdit] {
    QuellDialog::close(this);
    if (onEdit) onEdit();
  });
  bottom->addWidget(edit_);
  bottom->addStretch(1);
  column->addLayout(bottom);
}

}  // namespace quellix::app
