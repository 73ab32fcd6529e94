#pragma once

#include <exception>
#include <functional>

#include "core/backend/auth_user.h"

namespace quellix {

class ProviderContainer;

// Makes the signed-in account's books ready: opens its database, refills an empty one from a
// backup, else creates the default organisation and profile, seeds the chart of accounts, starts
// the upload of the organisation's row, and after a restore pulls the whole catalogue. Runs at
// start-up for a saved session and again after every sign-in. `done` hears the first failure
// (a failed catalogue pull is only logged), on the UI thread; the container must outlive it.
void prepareSignedInSession(ProviderContainer& container, const AuthUser& user,
                            std::function<void(std::exception_ptr)> done);

}  // namespace quellix
