/*
 * Sends desktop notifications over the session bus and turns a click on one back into the payload
 * it was shown with. initialize must run first: it checks that a notification service can be
 * reached, subscribes to that service's two signals and stores the handler. show then sends a
 * blocking call, and the id in the reply becomes the key under which the payload is kept. The
 * signals later look that id up in the same map, and a click or a close removes the entry.
 */
#include "app/platform/dbus_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <map>

#include "core/util/error.h"
#include "core/util/html_text.h"

namespace quellix::app {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 3000;
// Notifications whose payload is remembered; older ones can no longer be clicked usefully.
constexpr size_t kRememberedNotifications = 64;

}  // namespace

class DBusNotifier::Receiver : public QObject {
  Q_OBJECT

 public:
  std::string appName;
  std::string actionLabel;
  ActivationHandler onActivated;
  // Keyed by the id the notification service returned; an entry lives until its click, its close
  // or its eviction by show.
  std::map<uint, std::optional<std::string>> payloads;

 public slots:
  void actionInvoked(uint id, const QString& actionKey) {
    const auto found = payloads.find(id);
    // Ids that show did not record, or has since evicted, are ignored, as are actions other than
    // the one it offers.
    if (found == payloads.end() || actionKey != QStringLiteral("default")) return;
    // Copied before the erase, which invalidates the iterator. Erasing before the handler runs
    // means a repeated signal finds nothing, and the handler may itself call show.
    const std::optional<std::string> payload = found->second;
    payloads.erase(found);
    if (onActivated) onActivated(payload);
  }
  void notificationClosed(uint id, uint /*reason*/) { payloads.erase(id); }
};

DBusNotifier::DBusNotifier() : receiver_(std::make_unique<Receiver>()) {}

DBusNotifier::~DBusNotifier() = default;

void DBusNotifier::initialize(const DesktopNotifierSetup& setup, ActivationHandler onActivated) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) throw Error("There is no desktop session bus for notifications.");
  QDBusConnectionInterface* names = bus.interface();
  // A service that is not running but that the bus can start on demand counts as available.
  const bool available = names != nullptr && (names->isServiceRegistered(kService).value() ||
                                               names->activatableServiceNames().value().contains(kService));
  if (!available) throw Error("No desktop notification service is running.");
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), receiver_.get(),
              SLOT(actionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), receiver_.get(),
              SLOT(notificationClosed(uint, uint)));
  receiver_->appName = setup.displayName;
  receiver_->actionLabel = setup.defaultActionLabel.empty() ? "Open" : setup.defaultActionLabel;
  receiver_->onActivated = std::move(onActivated);
}

void DBusNotifier::show(const std::string& title, const std::string& body, const std::optional<std::string>& payload) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  QStringList actions;
  if (payload) actions << QStringLiteral("default") << QString::fromStdString(receiver_->actionLabel);
  // Notify fixes the order and types of these arguments, hence the explicit uint and int: 0
  // replaces no earlier notification, and -1 leaves the expiry to the server.
  call << QString::fromStdString(receiver_->appName) << uint(0) << QString() << QString::fromStdString(title)
       << QString::fromStdString(htmlEscape(body)) << actions << QVariantMap() << int(-1);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    throw Error("The desktop did not take the notification: " + reply.errorMessage().toStdString());
  }
  if (!payload) return;
  // The map is ordered by id, so the lowest id goes first: at 64 entries one is dropped and the
  // new one brings it back to 64.
  if (receiver_->payloads.size() >= kRememberedNotifications) receiver_->payloads.erase(receiver_->payloads.begin());
  receiver_->payloads[reply.arguments().first().toUInt()] = payload;
}

}  // namespace quellix::app

#include "dbus_notifier.moc"
