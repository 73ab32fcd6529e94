#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <array>

namespace quellix::app {

// A label whose text wraps, and that remembers what its text measures. A wrapped label is asked
// its height for a width many times over each time a page is laid out, restyled or moved into its
// place, and the toolkit forgets the answer at every restyle: each asking lays the text out again
// (for Devanagari, a full shaping). Here the answers are kept for as long as the text, the font and
// the margins are the same, so a restyle that changes only colours measures nothing again.
class WrappingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);
  explicit WrappingLabel(QWidget* parent) : WrappingLabel(QString(), parent) {}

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
    bool operator==(const Measured& other) const;
  };
  // Drops what was kept once anything measured changed; true if it was kept.
  bool same() const;

  mutable Measured measured_;
  mutable QSize sizeHint_;
  mutable QSize minimumSizeHint_;
  struct WidthHeight {
    int width = -1;
    int height = -1;
  };
  mutable std::array<WidthHeight, 4> heights_{};
  mutable std::size_t nextHeight_ = 0;
};

}  // namespace quellix::app
