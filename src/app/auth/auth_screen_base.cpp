/*
 * Gives the sign-in screens their common ground: background work, toasts, navigation, browser
 * sign-in and the building blocks of their pages. A screen usually builds its page from
 * formColumn, field and setButton, passes a holder to useBrandHeader and puts the column in place
 * with layOutWithWindowStrip. Results come back as an AuthOutcome, which apply turns into a toast
 * and a change of location. Work that can outlast the screen holds it through a QPointer, so a
 * late answer to a closed screen is dropped.
 */
#include "app/auth/auth_screen_base.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QAction>
#include <QLineEdit>
#include <QWindow>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/kit/wrapping_label.h"
#include "app/shell/catalogue_text.h"
#include "app/shell/window_controls.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/auth/account_providers.h"
#include "core/screens/settings/about_info.h"
#include "core/shell/oauth_progress_provider.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/desktop_oauth_providers.h"

namespace quellix::app {

namespace {

// Drags the frameless window by its top strip.
class DragStrip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Hands the drag to the window system, which moves the window from then on. The native handle is
  // null until the window has been created, hence the check.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && window()->windowHandle()) window()->windowHandle()->startSystemMove();
  }
  // A frameless window has no system title bar, so the usual double click to maximise or restore
  // is provided here.
  void mouseDoubleClickEvent(QMouseEvent*) override {
    window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
  }
};

// The switch has no default, so a compiler can warn when a new kind is left out. Such a value
// would come out as info.
ToastType toastType(AuthToastKind kind) {
  switch (kind) {
    case AuthToastKind::success: return ToastType::success;
    case AuthToastKind::error: return ToastType::error;
    case AuthToastKind::info: break;
  }
  return ToastType::info;
}

}  // namespace

AuthScreenBase::AuthScreenBase(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setAutoFillBackground(true);
  // Qt style sheets write the :: of a C++ namespace as --, so this string has to follow any
  // renaming of the class or its namespaces. A type selector also matches derived classes, which
  // gives each screen built on this base the same background.
  setWidgetStyleSheet(this, QStringLiteral("quellix--app--AuthScreenBase { background: %1; }")
                                .arg(ThemeStyle::cssColor(context_.theme->scaffoldBackground)));
}

// Hands `work` to the scheduler and passes its error to `then`, provided this screen still exists.
// The work itself is not stopped when the screen closes, so it should own what it uses and not
// touch the screen.
void AuthScreenBase::runInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> then) {
  QPointer<AuthScreenBase> self(this);
  context_.container->read(schedulerProvider)
      ->runInBackground(std::move(work), [self, then = std::move(then)](std::exception_ptr error) {
        if (self) then(error);
      });
}

void AuthScreenBase::showToast(const AuthToast& toast) {
  showAppToast(this, qtText(toast.text), {.type = toastType(toast.kind)});
}

// Both parts are optional, and an empty outcome does nothing. The toast comes first and go only
// queues the navigation, so this screen is still there when the toast is shown.
void AuthScreenBase::apply(const AuthOutcome& outcome) {
  if (outcome.toast) showToast(*outcome.toast);
  if (outcome.go) go(*outcome.go);
}

void AuthScreenBase::go(const std::string& location) {
  // The router may replace this screen while it handles the navigation: leave the click first.
  QPointer<AuthScreenBase> self(this);
  // The router pointer and the location are captured by value, because the queued call runs after
  // this function has returned and the caller's string may be gone.
  AppRouter* router = context_.router;
  QMetaObject::invokeMethod(
      this, [self, router, location] { if (self) router->go(location); }, Qt::QueuedConnection);
}

// The stretch leaves the left part of the strip free for dragging and pushes the window buttons to
// the top right corner.
QWidget* AuthScreenBase::windowStrip() {
  auto* strip = new DragStrip;
  strip->setObjectName(QStringLiteral("authWindowStrip"));
  strip->setFixedHeight(50);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 8, 0);
  row->addStretch(1);
  row->addWidget(new WindowControls(*context_.theme), 0, Qt::AlignTop);
  return strip;
}

// Stacks logo, name and maker, all centred. Sizes come from the caller so that fitHeader can build
// a smaller version; without a subtitle size the maker line keeps the size of the theme.
QWidget* AuthScreenBase::brandHeader(int logoSize, int titleSize, std::optional<int> subtitleSize) {
  const ThemeData& theme = *context_.theme;
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("authLogo"));
  logo->setPixmap(appSvgPixmap(QStringLiteral(":/logo/quellix_logo.svg"), logoSize));
  logo->setFixedSize(logoSize, logoSize);
  column->addWidget(logo, 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Quellix Ledger"));
  title->setObjectName(QStringLiteral("authTitle"));
  TextStyle titleStyle = theme.textTheme.headlineLarge;
  titleStyle.family = "Sprintura";
  // The theme's own family goes to the front of the fallbacks, so when the brand font is not
  // available the title looks like the rest of the text.
  titleStyle.fallbackFamilies.insert(titleStyle.fallbackFamilies.begin(), theme.textTheme.headlineLarge.family);
  titleStyle.size = titleSize;
  applyKitText(title, titleStyle, 700, theme.colors.onSurface);
  column->addWidget(title, 0, Qt::AlignHCenter);
  // The maker as the about card names them, a value of the build.
  auto* maker = new QLabel(catalogueText(AboutInfo{}.makerName));
  TextStyle makerStyle = theme.textTheme.bodyMedium;
  if (subtitleSize) makerStyle.size = *subtitleSize;
  applyKitText(maker, makerStyle, std::nullopt, theme.colors.onSurfaceVariant);
  column->addWidget(maker, 0, Qt::AlignHCenter);
  return header;
}

// Centres the content both ways and lets it scroll. The page grows with the view, so the stretches
// above and below share spare height; when the content is taller, they shrink away and the scroll
// bar takes over.
QWidget* AuthScreenBase::centredColumn(QWidget* content, int maxWidth) {
  // As wide as the window allows, up to `maxWidth`; the rest is margin on both sides.
  content->setMaximumWidth(maxWidth);
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("authColumnPage"));
  setWidgetStyleSheet(page, QStringLiteral("#authColumnPage { background: transparent; }"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(24, 8, 24, 24);
  layout->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The stretch of 1000 against 1 on each side gives the content nearly all the width until its
  // maximum stops it. With 1000 pixels inside the margins and a maximum of 400, about 300 are left
  // on each side; with 350 pixels the content gets about 349.
  row->addWidget(content, 1000);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setWidgetStyleSheet(scroll, QStringLiteral("QScrollArea { background: transparent; }"));
  // The viewport would otherwise paint its own background over the screen's colour.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(page);
  return scroll;
}

CustomTextField* AuthScreenBase::field(const QString& label, const QString& hint, TextBuffer* buffer,
                                       std::function<std::optional<std::string>()> message, bool email, bool dense) {
  CustomTextField::Options options;
  options.label = label;
  options.hint = hint;
  options.buffer = buffer;
  options.keyboard = email ? CustomTextField::KeyboardKind::email : CustomTextField::KeyboardKind::plain;
  options.dense = dense;
  // The text passed in is ignored: `message` takes no argument and has to look up the current
  // value itself, for example in the buffer. An empty result means the field is valid.
  options.validator = [message = std::move(message)](const QString&) -> std::optional<QString> {
    const std::optional<std::string> text = message();
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
  };
  return new CustomTextField(*context_.theme, std::move(options));
}

// Adds an eye icon that switches the field between hidden and plain text. `hidden` is kept by
// reference and flipped on each click, so it has to live as long as the field; a member of the
// screen does.
void AuthScreenBase::addRevealButton(CustomTextField* field, bool& hidden) {
  const QColor tint = ThemeStyle::color(context_.theme->colors.onSurfaceVariant);
  QAction* action = field->input()->addAction(QIcon(), QLineEdit::TrailingPosition);
  action->setObjectName(QStringLiteral("revealPassword"));
  // Sets echo mode, icon and tooltip together so that they cannot disagree. The icon and tooltip
  // name what a click will do: while the text is hidden, they offer to show it.
  const auto redraw = [this, action, field, &hidden, tint] {
    field->input()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    action->setIcon(appIcon(hidden ? QStringLiteral("eye") : QStringLiteral("eye-off"), tint));
    action->setToolTip(qtText(hidden ? context_.l10n->showPassword() : context_.l10n->hidePassword()));
  };
  redraw();
  // redraw is captured by copy, because the local lambda is gone by the time of the first click.
  connect(action, &QAction::triggered, this, [redraw, &hidden] {
    hidden = !hidden;
    redraw();
  });
}

// Replaces whatever the holder contains with a new button. Screens call it again to change the
// label or the busy state, while the holder keeps the button's place on the page.
void AuthScreenBase::setButton(QWidget* holder, const QString& label, bool busy, std::function<void()> onPressed,
                               ButtonType type) {
  QLayout* layout = emptiedLayout(holder);
  CustomButton::Options options;
  options.onPressed = std::move(onPressed);
  options.loading = busy;
  options.type = type;
  auto* button = new CustomButton(*context_.theme, label, std::move(options));
  button->setLeastHeight(44);
  layout->addWidget(button);
}

QWidget* AuthScreenBase::textLink(const QString& label, std::function<void()> onPressed) {
  CustomButton::Options options;
  options.onPressed = std::move(onPressed);
  options.type = ButtonType::text;
  return new CustomButton(*context_.theme, label, std::move(options));
}

QWidget* AuthScreenBase::titleBar(const QString& title) {
  auto* bar = new QLabel(title);
  bar->setObjectName(QStringLiteral("authTitleBar"));
  bar->setContentsMargins(24, 16, 24, 16);
  applyKitText(bar, context_.theme->textTheme.titleLarge, 600, context_.theme->colors.onSurface);
  return bar;
}

QWidget* AuthScreenBase::iconLabel(const char* icon, unsigned argb, int size) {
  auto* label = new QLabel;
  label->setPixmap(appIconPixmap(QString::fromLatin1(icon), ThemeStyle::color(argb), size));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget* AuthScreenBase::textLine(const QString& text, Line line, std::optional<int> weight) {
  // The value of Line is the index into the table below, so the order of its members and of the
  // table must match, and a new member needs a new entry.
  const int styleIndex = static_cast<int>(line);
  const TextTheme& styles = context_.theme->textTheme;
  const TextStyle* chosen[] = {&styles.headlineSmall, &styles.titleMedium, &styles.bodyMedium, &styles.bodySmall};
  auto* label = new WrappingLabel(text);
  // Without this QLabel guesses the format, and a message that happens to contain markup would be
  // drawn as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  // Indexes 0 and 1, the headline and title styles, get the strong text colour; 2 and 3, the body
  // styles, get the softer one.
  applyKitText(label, *chosen[styleIndex], weight,
               styleIndex < 2 ? context_.theme->colors.onSurface : context_.theme->colors.onSurfaceVariant);
  return label;
}

// The rules on both sides have the same stretch, which keeps the caption in the middle at any
// width.
QWidget* AuthScreenBase::dividerRow(const QString& caption) {
  const ThemeData& theme = *context_.theme;
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto line = [&] {
    auto* rule = new QFrame;
    rule->setFixedHeight(1);
    setWidgetStyleSheet(rule, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
    return rule;
  };
  layout->addWidget(line(), 1);
  auto* label = new QLabel(caption);
  applyKitText(label, theme.textTheme.bodySmall, std::nullopt, theme.colors.onSurfaceVariant);
  layout->addWidget(label);
  layout->addWidget(line(), 1);
  return row;
}

QWidget* AuthScreenBase::providerRow(std::function<void(const std::string& provider)> onProvider) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(24);
  layout->addStretch(1);
  const auto card = [&](const char* provider, const char* name, const char* picture) {
    auto* icon = new QLabel;
    QPixmap pixmap(QString::fromLatin1(picture));
    if (pixmap.isNull()) {
      // Without the provider's picture the card names it.
      icon->setText(QString::fromLatin1(name));
      applyKitText(icon, context_.theme->textTheme.labelLarge, 600, context_.theme->colors.onSurface);
    } else {
      icon->setPixmap(pixmap.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    icon->setAlignment(Qt::AlignCenter);
    QuellCard::Options options;
    options.padding = QMargins(20, 12, 20, 12);
    // Each card keeps its own copy of the callback and the provider name, since the parameters are
    // gone when the user clicks.
    options.onTap = [onProvider, provider = std::string(provider)] { onProvider(provider); };
    auto* tile = new QuellCard(*context_.theme, icon, std::move(options));
    tile->setObjectName(QStringLiteral("provider_") + QString::fromLatin1(provider));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setToolTip(QString::fromLatin1(name));
    layout->addWidget(tile);
  };
  // The first argument is the identifier the callback receives and the object name contains; the
  // second is the name the user sees. They can differ, as in the next line.
  card("google", "Google", ":/assets/ui_icons/google.png");
  card("azure", "Microsoft", ":/assets/ui_icons/microsoft.png");
  layout->addStretch(1);
  return row;
}

// Raises the progress flag and starts the sign-in, then returns without waiting for the browser.
// `failed` turns an error into the outcome this screen applies.
void AuthScreenBase::startBrowserSignIn(const std::string& provider,
                                        std::function<AuthOutcome(std::exception_ptr)> failed) {
  ProviderContainer& container = *context_.container;
  // Hiding the window while the browser is in front must not lock the application.
  container.notifier(isOAuthInProgressProvider).setState(true);
  QPointer<AuthScreenBase> self(this);
  try {
    container.read(desktopOAuthServiceProvider)
        ->signIn(provider, [self, &container, failed = std::move(failed)](std::exception_ptr error) {
          if (!error) return;  // the sign-in listener takes over and clears the flag
          // Cleared before the screen is checked: the flag belongs to the whole application and
          // would stay raised if the sign-in failed after this screen had closed.
          container.notifier(isOAuthInProgressProvider).setState(false);
          if (self) self->apply(failed(error));
        });
  } catch (...) {
    container.notifier(isOAuthInProgressProvider).setState(false);
    apply(failed(std::current_exception()));
  }
}

void AuthScreenBase::useBrandHeader(QWidget* holder, int compactBelow, HeaderSizes normal, HeaderSizes small) {
  headerHolder_ = holder;
  compactBelow_ = compactBelow;
  normalHeader_ = normal;
  smallHeader_ = small;
  // An empty value equals neither true nor false, so fitHeader is sure to build a header for the
  // new holder even if the size class has not changed.
  compact_.reset();
  fitHeader();
}

// Can arrive before useBrandHeader has been called; fitHeader then returns at once because there
// is no holder.
void AuthScreenBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeader();
}

void AuthScreenBase::fitHeader() {
  if (!headerHolder_) return;
  int height = this->height();
  // Heights of zero or above 2000 are not taken at face value and count as 800. With a limit of
  // 700, a height of 650 gives the small header, 700 the normal one, and 0 becomes 800 and also
  // gives the normal one.
  if (height <= 0 || height > 2000) height = 800;
  const bool compact = height < compactBelow_;
  // Rebuilds only when the height crosses the limit, not at each step of a resize.
  if (compact_ == compact) return;
  compact_ = compact;
  const HeaderSizes& sizes = compact ? smallHeader_ : normalHeader_;
  emptiedLayout(headerHolder_)->addWidget(brandHeader(sizes.logo, sizes.title, sizes.subtitle));
}

// Builds the common form page: an empty header holder above a card that starts with the heading.
// The caller adds its fields to `form` and anything below the card to `layout`. The column has no
// parent yet, so it has to be put into a page, as layOutWithWindowStrip does.
AuthScreenBase::FormColumn AuthScreenBase::formColumn(const QString& heading) {
  const ThemeData& theme = *context_.theme;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* header = new QWidget;
  layout->addWidget(header);

  auto* formView = new QWidget;
  auto* form = new QVBoxLayout(formView);
  form->setContentsMargins(8, 8, 8, 8);
  form->setSpacing(12);
  auto* title = new QLabel(heading);
  applyKitText(title, theme.textTheme.titleLarge, 600, theme.colors.onSurface);
  form->addWidget(title, 0, Qt::AlignHCenter);
  layout->addWidget(new QuellCard(theme, formView));
  // The order must match the members of FormColumn. `layout` and `form` have the same type here,
  // so swapping them would still compile.
  return {column, layout, form, header};
}

// Call it once per screen, as a widget that already has a layout does not accept another. The
// strip stays outside the scroll area, so the window can be moved and closed however far the form
// is scrolled.
void AuthScreenBase::layOutWithWindowStrip(QWidget* column, int maxWidth) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(windowStrip());
  outer->addWidget(centredColumn(column, maxWidth), 1);
}

}  // namespace quellix::app
