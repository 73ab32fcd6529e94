#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

#include "core/formatting/org_date_formatters.h"
#include "core/model/note.h"

namespace quellix::app {

// The notes of the notes card, for a sideways list view.
class NoteStripModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setNotes(std::vector<Note> notes);
  const std::vector<Note>& notes() const { return notes_; }
  const Note& note(int row) const { return notes_.at(static_cast<size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Note> notes_;
};

// Paints one note as a sticky note: its colour, up to five lines of its text, its date, and the
// pin when it is pinned.
class NoteTileDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kTileWidth = 140;
  static constexpr int kGap = 12;

  NoteTileDelegate(const NoteStripModel& model, QObject* parent = nullptr);
  void setDates(std::shared_ptr<const OrgDateFormatters> dates) { dates_ = std::move(dates); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const NoteStripModel& model_;
  std::shared_ptr<const OrgDateFormatters> dates_ = std::make_shared<OrgDateFormatters>();
};

}  // namespace quellix::app
