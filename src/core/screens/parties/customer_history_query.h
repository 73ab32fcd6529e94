#pragma once

// The customer's key lives beside the vendor's, which is built the same way.
#include "core/screens/parties/party_history_query.h"
