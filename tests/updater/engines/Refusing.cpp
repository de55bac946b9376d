// An engine that loads but will not start a checker.
#include "platform/updater/EngineApi.h"

namespace {

// Returns no checker, so every checker creation fails and the remaining entries never see a real
// checker.
UpdateEngineChecker* CreateChecker(const char*) { return nullptr; }
void DestroyChecker(UpdateEngineChecker*) {}
void SetTimeLimit(UpdateEngineChecker*, int) {}
int StartCheck(UpdateEngineChecker*, UpdateCheckCallback, void*) { return 1; }
int CheckInProgress(const UpdateEngineChecker*) { return 0; }

// Fields follow the table's order: ABI version, the table's own size, then the five functions.
const UpdateEngineApi kApi{UPDATE_ENGINE_ABI_VERSION,
                           sizeof(UpdateEngineApi),
                           CreateChecker,
                           DestroyChecker,
                           SetTimeLimit,
                           StartCheck,
                           CheckInProgress};

} // namespace

extern "C" __attribute__((visibility("default"))) const UpdateEngineApi* update_engine_api(int abiVersion)
{
    // Hands out the table only for exactly this ABI version; any other request gets null, so a
    // caller built for another version sees no engine.
    return abiVersion == UPDATE_ENGINE_ABI_VERSION ? &kApi : nullptr;
}
