#pragma once
// Loading a pool's question and explanation indexes.
#include <filesystem>
#include <string>
#include <string_view>

#include "pool/pool_layer.h"

namespace praxo {

// Loads the pool whose files have base name p.pool.poolName from the current directory:
// opens B.qdb (it stays open in p.pool.questionText), reads B.qdx and B.edx into
// p.pool.index, sets areaBanner. Failures go to the failure handler
// (missing .qdb / .edx under their sites) or propagate as Failure; damaged input ends
// in a Failure with a clear message.
void loadPoolIndex(PoolLayer& p);
// The same for a base name given explicitly (poolName is left as it is).
void loadPoolIndex(PoolLayer& p, std::string_view baseName);

// The lock and the commit journal of the pool with base name `base` in its directory
// ("TECH.QDB.lck", "TECH.QDB.jnl"; capitals, as names are matched without regard to
// case). An import holds the lock alone while it replaces the pool's files; the program
// holds it shared while the pool is loaded.
std::string poolLockName(std::string_view base);
std::string poolJournalName(std::string_view base);
// Completes an import's commit that was stopped after its commit point, under the pool's
// lock (waiting a few seconds for it). False when there was none.
bool completePoolCommit(const std::filesystem::path& dir, std::string_view base);

// "<<<<<  name  >>>>>" for the load; the test area walk uses its own form.
std::string loadBannerFor(const StudyArea& area);

}  // namespace praxo
