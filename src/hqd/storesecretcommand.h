#pragma once
#include <QStringList>

struct HqdConfig;

// `qxhqd --config FILE store-secret new STORE | revoke STORE | list`: makes a store's secret (printed this once, kept
// only as its digest), takes it away, or lists the stores that have one. The running service takes the change within
// its refresh time. Returns the exit status: 0 done, 1 failed, 2 wrong usage.
int runStoreSecretCommand(const HqdConfig& config, const QStringList& args);
