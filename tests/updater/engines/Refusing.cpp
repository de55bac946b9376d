// An engine that loads but will not start a checker.
#include "platform/updater/EngineApi.h"

namespace {

FeedwrightEngineChecker *CreateChecker(const char *) {
    return nullptr;
}
void DestroyChecker(FeedwrightEngineChecker *) {}
void SetTimeLimit(FeedwrightEngineChecker *, int) {}
int StartCheck(FeedwrightEngineChecker *, FeedwrightCheckCallback, void *) {
    return 1;
}
int CheckInProgress(const FeedwrightEngineChecker *) {
    return 0;
}

const FeedwrightEngineApi kApi{FEEDWRIGHT_ENGINE_ABI_VERSION,
                               sizeof(FeedwrightEngineApi),
                               CreateChecker,
                               DestroyChecker,
                               SetTimeLimit,
                               StartCheck,
                               CheckInProgress};

} // namespace

extern "C" __attribute__((visibility("default"))) const FeedwrightEngineApi *
feedwright_engine_api(int abiVersion) {
    return abiVersion == FEEDWRIGHT_ENGINE_ABI_VERSION ? &kApi : nullptr;
}
