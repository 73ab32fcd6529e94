/*
 * Feeds the sideways note list and draws its tiles. The model holds its own copy of the notes and
 * replaces it whole; the delegate takes the full Note from the model by row, since data() offers
 * only the text. A tile is laid out from the top: text lines first, then the date right below the
 * last line drawn, with the pin in the upper right corner.
 */
#include "app/dashboard/note_strip.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "app/kit/app_icons.h"
#include "core/screens/dashboard/note_rules.h"

namespace quellix::app {

namespace {

// Truncates to a whole alpha step: 0.87 * 255 = 221.85 becomes 221.
QColor noteInk(double opacity) { return QColor(0, 0, 0, static_cast<int>(opacity * 255)); }

QFont noteFont(int pixels, int weight) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

}  // namespace

// The reset makes views drop their indexes before the old notes go, so references from note() must
// not be kept across this call.
void NoteStripModel::setNotes(std::vector<Note> notes) {
  beginResetModel();
  notes_ = std::move(notes);
  endResetModel();
}

// A flat list: rows have no children, so a valid parent has none.
int NoteStripModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(notes_.size());
}

QVariant NoteStripModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(note(index.row()).content);
  return {};
}

NoteTileDelegate::NoteTileDelegate(const NoteStripModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// The gap is part of the item, 140 + 12 = 152 px wide, while paint() fills only the first 140.
QSize NoteTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {kTileWidth + kGap, option.rect.height() > 0 ? option.rect.height() : 188};
}

// The index must belong to model_ itself; a row from a sorting or filtering proxy would pick
// another note.
void NoteTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const Note& note = model_.note(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect tile(option.rect.left(), option.rect.top(), kTileWidth, option.rect.height());
  QPainterPath path;
  path.addRoundedRect(QRectF(tile), 12, 12);
  painter->fillPath(path, QColor::fromRgba(static_cast<QRgb>(note.colorValue)));

  const QRect inner = tile.adjusted(12, 12, -12, -12);
  const QFont dateFont = noteFont(10, 500);
  const int dateHeight = QFontMetrics(dateFont).height();
  const QFont textFont = noteFont(13, 400);
  const QFontMetrics textMetrics(textFont);
  const int lineHeight = static_cast<int>(textMetrics.height() * 1.4);
  const int pinRoom = note.isPinned ? 16 : 0;
  // The pin's room is taken from every line, not just the first: 140 - 24 = 116 px of text width,
  // or 100 with a pin.
  const int textWidth = inner.width() - pinRoom;
  const QString text = QString::fromStdString(note.content);

  // At most five lines; the fifth ends in an ellipsis when the note runs on.
  painter->setFont(textFont);
  painter->setPen(noteInk(0.87));
  QTextLayout layout(text, textFont);
  layout.beginLayout();
  int y = inner.top();
  // Whole lines that fit above the date and its 8-px gap, between one and five. With an inner
  // height of 76, a date height of 12 and lines of 23 px, 56 / 23 gives 2.
  const int lines = std::min(5, std::max(1, (inner.height() - dateHeight - 8) / lineHeight));
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(textWidth);
    QString part = text.mid(line.textStart(), line.textLength());
    while (part.endsWith(QLatin1Char('\n')) || part.endsWith(QChar(0x2028))) part.chop(1);
    // Applies to the last line allowed, which in a low tile comes before the fifth. All remaining
    // text is joined into one line, with breaks turned into spaces, and then cut to the width.
    if (i == lines - 1 && line.textStart() + line.textLength() < text.size()) {
      part = textMetrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, textWidth);
    }
    painter->drawText(QRect(inner.left(), y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, part);
    y += lineHeight;
  }
  layout.endLayout();

  painter->setFont(dateFont);
  painter->setPen(noteInk(0.6));
  painter->drawText(QRect(inner.left(), y + 8, inner.width(), dateHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromStdString(dates_->formatDate(note.date, kNoteTileDatePattern)));
  if (note.isPinned) {
    painter->drawPixmap(tile.right() - 4 - 16, tile.top() + 4, appIconPixmap(QStringLiteral("pin"), noteInk(0.6), 16));
  }
  painter->restore();
}

}  // namespace quellix::app
