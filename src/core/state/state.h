#pragma once

// Everything needed to declare and read providers.
#include "core/state/async_provider.h"
#include "core/state/async_value.h"
#include "core/state/change_notifier.h"
#include "core/state/change_notifier_provider.h"
#include "core/state/change_source.h"
#include "core/state/debouncer.h"
#include "core/state/notifier.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/state/state_provider.h"
