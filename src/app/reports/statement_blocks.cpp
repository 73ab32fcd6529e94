/*
 * Builds the widgets and row lists from which a statement view is put together. The page comes
 * first, empty but for a stretch; a card is then inserted above that stretch. The table function
 * joins a section's line rows and its total row and hands them over in one call, so the table is
 * fitted once.
 */
#include "app/reports/statement_blocks.h"

#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QScrollArea* statementPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("statementPage"));
  setWidgetStyleSheet(page, QStringLiteral("QWidget#statementPage { background: transparent; }"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 16, 16, 16);
  // The stretch takes up the spare height, so a short card keeps to the top instead of being
  // spread over the viewport.
  layout->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(scroll, QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(page);
  return scroll;
}

// The page must come from statementPage, because the cast to QVBoxLayout is unchecked. Index 0 is
// above the stretch; a second card would land above the first, which stays.
void setStatementCard(QScrollArea* page, QWidget* card) {
  static_cast<QVBoxLayout*>(page->widget()->layout())->insertWidget(0, card);
  // On a page already shown the layout would show the card only at the next turn of the event
  // loop, after a paint without it.
  card->show();
}

std::vector<StatementRow> sectionLineRows(const StatementSection& section, std::optional<Argb> emptyColour) {
  std::vector<StatementRow> rows;
  if (section.lines.empty()) {
    // The blank second cell keeps the row at two columns, like the line rows.
    StatementRow empty{{qtText(section.emptyText), QString()}};
    empty.italic = true;
    empty.colour = emptyColour;
    rows.push_back(std::move(empty));
    return rows;
  }
  rows.reserve(section.lines.size());
  for (const StatementLineText& line : section.lines) rows.push_back(StatementRow{{qtText(line.name), qtText(line.amount)}});
  return rows;
}

StatementRow sectionTotalRow(const StatementSection& section) {
  StatementRow total{{qtText(section.totalLabel), qtText(section.totalAmount)}};
  total.bold = true;
  return total;
}

// The table is created without a parent, so the caller has to place it in a layout or delete it.
StatementTable* sectionTable(const ThemeData& theme, const StatementSection& section, std::optional<Argb> emptyColour) {
  auto* table = new StatementTable(theme, {2, 1});
  std::vector<StatementRow> rows = sectionLineRows(section, emptyColour);
  rows.push_back(sectionTotalRow(section));
  table->setRows(std::move(rows));
  return table;
}

}  // namespace quellix::app
