// Row sync against the backend stand-in on loopback: pushing 1,000 changed products and pulling
// 10,000, in rows per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/backend_server.h"
#include "core/backend/backend_client.h"
#include "core/backend/curl_transport.h"
#include "core/backend/url_text.h"
#include "core/model/product.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/row_sync_columns.h"
#include "core/storage/row_sync_service.h"
#include "core/util/uuid.h"

namespace {

using namespace quellix;
namespace fs = std::filesystem;

// One stand-in, one signed-in account and one database for the whole program.
class World {
 public:
  World()
      : root_(fs::temp_directory_path() / ("quellix-sync-bench-" + std::to_string(getpid()))),
        folders_(UserFolders::underRoot(root_)) {
    standin::BackendServer::Options options;
    options.passwordIterations = 1000;
    server_ = std::make_unique<standin::BackendServer>(options);
    server_->start(0);
    BackendConfig config;
    config.url = server_->url();
    config.anonKey = server_->anonKey();
    config.requestTimeout = std::chrono::seconds(120);
    client_ = std::make_shared<BackendClient>(config);
    client_->auth().signUp("bench@example.com", "secret1", "http://127.0.0.1:8585/");
    HttpRequest request;
    request.url = server_->sentMails().back().link;
    const std::string target = CurlTransport().send(request).header("Location");
    for (const auto& [name, value] : url::queryParameters(target)) {
      if (name == "code") client_->auth().exchangeCodeForSession(value);
    }
    userId_ = client_->auth().currentSession()->user.id;
    // No scheduler: the network calls run inline, which is what a benchmark wants to time.
    store_ = std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), nullptr, clock_);
    store_->init(userId_);
    sync_ = std::make_shared<CatalogRemoteSyncService>(std::make_shared<MemoryPreferences>(), store_, client_);
  }
  ~World() {
    server_->stop();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static World& get() {
    static World world;
    return world;
  }

  db::Database& db() { return store_->database(); }
  BackendClient& client() { return *client_; }
  CatalogRemoteSyncService& sync() { return *sync_; }
  const std::string& userId() const { return userId_; }

 private:
  fs::path root_;
  PosixFileSystem fs_;
  SystemClock clock_;
  UserFolders folders_;
  std::unique_ptr<standin::BackendServer> server_;
  std::shared_ptr<BackendClient> client_;
  std::string userId_;
  std::shared_ptr<LocalStorageService> store_;
  std::shared_ptr<CatalogRemoteSyncService> sync_;
};

Product sampleProduct(int i) {
  Product p;
  p.orgId = "bench-org";
  p.sku = "SKU-" + std::to_string(i);
  p.name = "Product " + std::to_string(i);
  p.description = "A product for the benchmark";
  p.costPrice = 10 + i % 7;
  p.sellingPrice = 15 + i % 11;
  p.currentStock = i % 50;
  p.brand = "Brand " + std::to_string(i % 20);
  p.createdAt = SystemClock().now();
  p.updatedAt = p.createdAt;
  p.syncId = uuidV4();
  return p;
}

void check(std::exception_ptr error, benchmark::State& state) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_PushChangedProducts(benchmark::State& state) {
  World& world = World::get();
  const int rows = static_cast<int>(state.range(0));
  auto products = world.db().collection<Product>();
  world.db().write([&] {
    products.clear();
    for (int i = 0; i < rows; ++i) {
      Product p = sampleProduct(i);
      products.put(p);
    }
  });
  for (auto _ : state) {
    state.PauseTiming();
    world.db().write([&] {
      for (Product& p : products.filter().findAll()) {
        p.syncStatus = 1;
        p.updatedAt = SystemClock().now();
        products.put(p);
      }
    });
    state.ResumeTiming();
    world.sync().pushCatalogs([&](std::exception_ptr error) { check(error, state); });
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_PushChangedProducts)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PullProducts(benchmark::State& state) {
  World& world = World::get();
  const int rows = static_cast<int>(state.range(0));
  // The server holds `rows` products written in a few large requests; the local table starts empty.
  for (int start = 0; start < rows; start += 1000) {
    Json batch = Json::array();
    for (int i = start; i < std::min(rows, start + 1000); ++i) {
      Product p = sampleProduct(100'000 + i);
      batch.push_back(row_sync::productRow(p, world.userId()));
    }
    world.client().rest().upsert("products", batch, "sync_id");
  }
  // Earlier benchmarks may have left rows on the server too: count what a pull fetches.
  RestQuery keys;
  keys.select("sync_id");
  const int64_t onServer = static_cast<int64_t>(world.client().rest().select("products", keys).size());
  auto products = world.db().collection<Product>();
  for (auto _ : state) {
    state.PauseTiming();
    world.db().write([&] { products.clear(); });
    state.ResumeTiming();
    world.sync().pullCatalogs(true, [&](std::exception_ptr error) { check(error, state); });
  }
  state.SetItemsProcessed(state.iterations() * onServer);
}
BENCHMARK(BM_PullProducts)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
