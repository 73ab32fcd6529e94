#include "app/platform/keychain_secure_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "core/util/error.h"

namespace quellix::app {

namespace {

// Runs a job to its end. False when it did not finish in time.
bool runJob(QKeychain::Job& job, std::chrono::milliseconds timeout) {
  job.setAutoDelete(false);
  bool finished = false;
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(timeout.count()));
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return finished;
}

[[noreturn]] void fail(const char* action, const QKeychain::Job& job) {
  throw Error(std::string("The system keychain could not ") + action + " a secret: " +
              job.errorString().toStdString() + ".");
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(std::string service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

bool KeychainSecureStore::isReachable(const std::string& service, std::chrono::milliseconds timeout) {
  QKeychain::ReadPasswordJob job(QString::fromStdString(service));
  job.setKey(QStringLiteral("keychain_probe"));
  if (!runJob(job, timeout)) return false;
  return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

std::optional<std::string> KeychainSecureStore::read(const std::string& key) {
  QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
  job.setKey(QString::fromStdString(key));
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  if (job.error() == QKeychain::EntryNotFound) return std::nullopt;
  if (job.error() != QKeychain::NoError) fail("read", job);
  const QByteArray data = job.binaryData();
  return std::string(data.constData(), static_cast<size_t>(data.size()));
}

void KeychainSecureStore::write(const std::string& key, const std::string& value) {
  QKeychain::WritePasswordJob job(QString::fromStdString(service_));
  job.setKey(QString::fromStdString(key));
  job.setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  if (job.error() != QKeychain::NoError) fail("store", job);
}

void KeychainSecureStore::remove(const std::string& key) {
  QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
  job.setKey(QString::fromStdString(key));
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  if (job.error() == QKeychain::EntryNotFound || job.error() == QKeychain::NoError) return;
  fail("remove", job);
}

}  // namespace quellix::app
