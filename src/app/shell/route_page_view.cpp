/*
 * Builds the widget for a routed page through the factory registered for its screen, or else a
 * plain placeholder with a title and the page's error text.
 */
#include "app/shell/route_page_view.h"

#include <QString>

#include "app/kit/quell_empty_state.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/route_page.h"
#include "core/shell/frame_rules.h"

namespace quellix::app {

QWidget* buildRoutePageWidget(const ScreenRegistry& registry, const ScreenContext& context, const RoutePage& page,
                               QWidget* parent) {
  // A page without a route, or whose screen has no factory, falls through to the placeholder.
  if (page.route != nullptr) {
    if (const ScreenFactory* factory = registry.find(page.route->screen)) return (*factory)(context, page, parent);
  }
  QString title;
  // Checked before the location is parsed; a location that does not parse leaves the title empty.
  if (page.isNotFound()) {
    title = QString::fromUtf8(kNotFoundTitle);
  } else if (const std::optional<Location> location = parseLocation(page.location)) {
    title = QString::fromStdString(pageTitle(*location, *context.l10n));
  }
  auto* empty = new QuellEmptyState(*context.theme, title, QString::fromStdString(page.errorText),
                                    QuellEmptyState::Options{{}, {}, QuellEmptyState::Variant::simple}, parent);
  empty->setObjectName(QStringLiteral("routePlaceholder"));
  return empty;
}

}  // namespace quellix::app
