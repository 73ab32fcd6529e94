#pragma once

#include <QScrollArea>
#include <QWidget>
#include <vector>

#include "app/reports/statement_table.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/statement_models.h"

namespace quellix::app {

// The building blocks of the three statement views.

// A vertically scrolling page for a statement's card, with a 16-pixel margin; the card goes in
// with setStatementCard once the page stands in its place (a tree moved into a new parent after
// it was styled is styled again, widget by widget).
QScrollArea* statementPage();
void setStatementCard(QScrollArea* page, QWidget* card);
// The rows of a section's lines, or its italic empty text.
std::vector<StatementRow> sectionLineRows(const StatementSection& section, std::optional<Argb> emptyColour = std::nullopt);
// The bold total row of a section.
StatementRow sectionTotalRow(const StatementSection& section);
// A section table: its lines, a divider and its total row.
StatementTable* sectionTable(const ThemeData& theme, const StatementSection& section,
                             std::optional<Argb> emptyColour = std::nullopt);

}  // namespace quellix::app
