#pragma once

#include <memory>

#include "core/platform/auth_service.h"
#include "core/platform/connectivity.h"
#include "core/platform/file_system.h"
#include "core/platform/folders.h"
#include "core/platform/preferences.h"
#include "core/platform/secure_store.h"
#include "core/state/change_notifier_provider.h"
#include "core/state/provider.h"
#include "core/util/error.h"

namespace quellix {

// The platform's services, made by start-up before the provider container and supplied to it
// with overrideWithValue. Reading one that was not supplied is an error.

inline const auto sharedPreferencesProvider =
    Provider<std::shared_ptr<Preferences>>("sharedPreferencesProvider", [](Ref&) -> std::shared_ptr<Preferences> {
      throw Error("sharedPreferencesProvider must be supplied when the provider container is created.");
    });

inline const auto secureStoreProvider =
    Provider<std::shared_ptr<SecureStore>>("secureStoreProvider", [](Ref&) -> std::shared_ptr<SecureStore> {
      throw Error("secureStoreProvider must be supplied when the provider container is created.");
    });

inline const auto foldersProvider =
    Provider<std::shared_ptr<Folders>>("foldersProvider", [](Ref&) -> std::shared_ptr<Folders> {
      throw Error("foldersProvider must be supplied when the provider container is created.");
    });

inline const auto fileSystemProvider =
    Provider<std::shared_ptr<FileSystem>>("fileSystemProvider", [](Ref&) -> std::shared_ptr<FileSystem> {
      throw Error("fileSystemProvider must be supplied when the provider container is created.");
    });

inline const auto connectivityProvider =
    Provider<std::shared_ptr<Connectivity>>("connectivityProvider", [](Ref&) -> std::shared_ptr<Connectivity> {
      throw Error("connectivityProvider must be supplied when the provider container is created.");
    });

// The one AuthService of the program. Providers that watch it are rebuilt whenever the signed-in
// account changes, so services built with the account get a new object.
inline const auto authServiceProvider =
    ChangeNotifierProvider<AuthService>("authServiceProvider", [](Ref&) -> std::shared_ptr<AuthService> {
      throw Error("authServiceProvider must be supplied when the provider container is created.");
    });

}  // namespace quellix
