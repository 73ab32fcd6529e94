/*
 * Puts a content widget into a menu as a clickable entry. PopupEntry draws the entry and turns a
 * left-button release into a trigger of its action, then closes the menu. QuellPopupMenuItem
 * answers the trigger by emitting chosen() with its value.
 */
#include "app/kit/quell_popup_menu_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>

#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {
namespace {

class PopupEntry : public QFrame {
 public:
  PopupEntry(const ThemeData& theme, QWidget* content, QWidgetAction* action) : action_(action) {
    setObjectName(QStringLiteral("popupEntry"));
    setMinimumHeight(QuellPopupMenuItem::kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont font = ThemeStyle::font(theme.textTheme.labelLarge);
    setFont(font);
    // The sheet selects by object name because a QLabel is a QFrame too; labels in the content
    // would otherwise get the background and hover colour.
    setWidgetStyleSheet(this,
                        QStringLiteral("QFrame#popupEntry { border-radius: 8px; background: transparent; color: %1; }"
                                       " QFrame#popupEntry:hover { background: %2; }")
                            .arg(ThemeStyle::cssColor(theme.colors.onSurface),
                                 ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.08))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    if (content) row->addWidget(content, 1, Qt::AlignVCenter);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The pressed widget receives the release wherever the pointer is, so dragging off the entry
    // before letting go cancels the choice.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    action_->trigger();
    // A widget entry does not close its menu by itself as a plain entry does.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      // Only the nearest menu above is closed; with none, the loop simply ends.
      if (auto* menu = qobject_cast<QMenu*>(w)) {
        menu->close();
        break;
      }
    }
  }

 private:
  QWidgetAction* action_;
};

}  // namespace

QuellPopupMenuItem::QuellPopupMenuItem(const ThemeData& theme, QVariant value, QWidget* content, QObject* parent)
    : QWidgetAction(parent), value_(std::move(value)) {
  // Handlers of QMenu::triggered can read the value from the action's data().
  setData(value_);
  setEnabled(true);
  // The action takes ownership of the entry widget.
  setDefaultWidget(new PopupEntry(theme, content, this));
  connect(this, &QAction::triggered, this, [this] { emit chosen(value_); });
}

}  // namespace quellix::app
