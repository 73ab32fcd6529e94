/*
 * Wraps a text in a selectable label, hands it with a single close button to the base dialog, and
 * offers open() to show the result in an overlay.
 */
#include "app/kit/wrapping_label.h"
#include "app/settings/legal_text_dialog.h"

#include <QLabel>
#include <QScrollArea>

#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"

namespace quellix::app {

namespace {

// Plain text keeps characters such as "<" or "&" in the text as they are, where automatic
// detection could take them for markup.
QLabel* legalTextBlock(const ThemeData& theme, const QString& text) {
  auto* label = new WrappingLabel(text);
  label->setObjectName(QStringLiteral("legalText"));
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  applyKitText(label, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
  return label;
}

}  // namespace

LegalTextDialog::LegalTextDialog(const ThemeData& theme, const QString& title, const QString& text,
                                 const QString& closeLabel, QWidget* parent)
    : QuellBaseDialog(title, legalTextBlock(theme, text),
                      {new CustomButton(theme, closeLabel,
                                        CustomButton::Options{[this] { QuellDialog::close(this); }, false,
                                                              ButtonType::text})},
                      theme, parent) {
  // The label and the button are created in the base class's initialiser, before text_ exists, so
  // they are looked up among the children afterwards. The unnamed search for the button relies on
  // there being just one.
  text_ = findChild<QLabel*>(QStringLiteral("legalText"));
  findChild<CustomButton*>()->setObjectName(QStringLiteral("legalClose"));
  // Long texts scroll inside the dialog rather than stretching it past the window.
  scrollArea()->setMinimumHeight(360);
}

// The dialog is created without a parent and handed to the overlay that is returned.
QuellDialogOverlay* LegalTextDialog::open(QWidget* context, const ThemeData& theme, const QString& title,
                                          const QString& text, const QString& closeLabel) {
  return QuellDialog::custom(context, new LegalTextDialog(theme, title, text, closeLabel), {});
}

}  // namespace quellix::app
