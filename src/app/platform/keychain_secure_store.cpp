/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each operation builds a job, sets its
 * key and hands it to runJob, which spins a local event loop until the job finishes or the timeout
 * passes. After a true result the caller still owns the job and reads its error code; after false
 * the pointer is empty and must not be used.
 */
#include "app/platform/keychain_secure_store.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

#include "core/util/error.h"

namespace quellix::app {

namespace {

// Runs a job to its end. False when it did not finish in time: the job is then left to delete
// itself whenever its answer arrives, because the keychain's callbacks still refer to it.
bool runJob(std::unique_ptr<QKeychain::Job>& job, std::chrono::milliseconds timeout) {
  // By default a job deletes itself after finishing, which would clash with the unique_ptr that
  // owns it here.
  job->setAutoDelete(false);
  bool finished = false;
  QEventLoop loop;
  const auto connection = QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(timeout.count()));
  job->start();
  // A job may finish inside start(); quit() on a loop not yet running has no effect, so exec()
  // would then wait for the timer. Timers and other non-input events still run in this loop.
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (finished) return true;
  // The handler writes to locals of this call, so it must not fire after the return.
  QObject::disconnect(connection);
  job.release()->setAutoDelete(true);
  return false;
}

[[noreturn]] void fail(const char* action, const QKeychain::Job& job) {
  throw Error(std::string("The system keychain could not ") + action + " a secret: " +
              job.errorString().toStdString() + ".");
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(std::string service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

bool KeychainSecureStore::isReachable(const std::string& service, std::chrono::milliseconds timeout) {
  auto read = std::make_unique<QKeychain::ReadPasswordJob>(QString::fromStdString(service));
  read->setKey(QStringLiteral("keychain_probe"));
  std::unique_ptr<QKeychain::Job> job = std::move(read);
  if (!runJob(job, timeout)) return false;
  // A missing entry is also an answer, so it proves the keychain works.
  return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

std::optional<std::string> KeychainSecureStore::read(const std::string& key) {
  auto read = std::make_unique<QKeychain::ReadPasswordJob>(QString::fromStdString(service_));
  read->setKey(QString::fromStdString(key));
  // Only the read job has binaryData(), so a typed pointer is kept; it stays valid as long as job
  // owns the object.
  auto* reader = read.get();
  std::unique_ptr<QKeychain::Job> job = std::move(read);
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  if (job->error() == QKeychain::EntryNotFound) return std::nullopt;
  if (job->error() != QKeychain::NoError) fail("read", *job);
  const QByteArray data = reader->binaryData();
  // The explicit size keeps zero bytes inside a secret.
  return std::string(data.constData(), static_cast<size_t>(data.size()));
}

void KeychainSecureStore::write(const std::string& key, const std::string& value) {
  auto write = std::make_unique<QKeychain::WritePasswordJob>(QString::fromStdString(service_));
  write->setKey(QString::fromStdString(key));
  write->setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  std::unique_ptr<QKeychain::Job> job = std::move(write);
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  if (job->error() != QKeychain::NoError) fail("store", *job);
}

void KeychainSecureStore::remove(const std::string& key) {
  std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::DeletePasswordJob>(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key));
  if (!runJob(job, timeout_)) throw Error("The system keychain did not answer in time.");
  // Removing a key that does not exist succeeds, so a removal can be repeated.
  if (job->error() == QKeychain::EntryNotFound || job->error() == QKeychain::NoError) return;
  fail("remove", *job);
}

}  // namespace quellix::app
