#pragma once

// The journal's kept totals live with the model, where the backup import reaches them too.
#include "core/model/ledger_day_totals.h"
