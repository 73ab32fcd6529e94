#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <array>
#include <memory>

namespace quellix::app {

// A label whose text wraps, and that remembers what its text measures. A wrapped label is asked
// its height for a width many times over each time a page is laid out, restyled or moved into its
// place, and the toolkit forgets the answer at every restyle: each asking lays the text out again
// (for Devanagari, a full shaping). Here the answers are kept for as long as the text, the font and
// the margins are the same, so a restyle that changes only colours measures nothing again. They
// are kept for the whole program, too: a page opened again, or another label with the same text
// and settings, measures nothing it has measured before.
class WrappingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);
  explicit WrappingLabel(QWidget* parent) : WrappingLabel(QString(), parent) {}

  // A label on one line (until told to wrap) that keeps its measures the same way: what the label
  // makers of the forms, dialogs and reports hand out.
  static WrappingLabel* unwrapped(const QString& text, QWidget* parent = nullptr);

  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  // Everything the measure of a plain or rich text depends on.
  struct Measured {
    QString text;
    QFont font;
    QMargins margins;
    QSize minimumSize;
    int maximumWidth = 0;
    int frameWidth = 0;
    int margin = 0;
    int indent = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment alignment;
    Qt::TextFormat format = Qt::AutoText;
    bool wordWrap = true;
    // A buddy makes an ampersand a mnemonic, which is not drawn.
    bool buddy = false;
    bool operator==(const Measured& other) const;
  };
  friend size_t qHash(const Measured& measured, size_t seed);
  // What one text with its settings measures, shared by every label showing it.
  struct Measures {
    QSize sizeHint;
    QSize minimumSizeHint;
    struct WidthHeight {
      int width = -1;
      int height = -1;
    };
    std::array<WidthHeight, 6> heights{};
    std::size_t nextHeight = 0;
  };
  static std::shared_ptr<Measures> measuresOf(const Measured& measured);
  // Finds what is kept for the label's present settings; true if they had not changed.
  bool same() const;

  mutable Measured measured_;
  mutable std::shared_ptr<Measures> measures_;
};

}  // namespace quellix::app
