#pragma once

#include <QFrame>
#include <QStringList>

#include "app/shell/screen_context.h"
#include "core/model/tax_entry.h"

class QLabel;
class QToolButton;

namespace quellix::app {

class QuellDialogOverlay;

// One row of the tax report in full: its taxable amount, rate (invoices only) and tax, and which
// way it moves the net tax liability.
class TaxEntryDialog : public QFrame {
  Q_OBJECT

 public:
  TaxEntryDialog(const ScreenContext& context, TaxEntry entry, QWidget* parent = nullptr);
  ~TaxEntryDialog() override;

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen, const TaxEntry& entry);

  QLabel* titleLabel() const { return title_; }
  QLabel* noteLabel() const { return note_; }
  // The labelled lines, as "label|value".
  const QStringList& lineTexts() const { return lines_; }
  QToolButton* closeButton() const { return close_; }

 private:
  TaxEntry entry_;
  QLabel* title_ = nullptr;
  QLabel* note_ = nullptr;
  QStringList lines_;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
