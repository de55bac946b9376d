#ifndef FEEDWRIGHT_ENGINE_API_H
#define FEEDWRIGHT_ENGINE_API_H
/* The C boundary between the kit and the update engine, which the kit loads at
 * run time from Sparkle.framework/Sparkle. Plain C so that nothing C++ (no
 * exception, no allocator, no vtable) crosses the library boundary. */

#ifdef __cplusplus
extern "C" {
#endif

#define FEEDWRIGHT_ENGINE_ABI_VERSION 1
#define FEEDWRIGHT_ENGINE_ENTRY "feedwright_engine_api"

typedef struct FeedwrightEngineChecker FeedwrightEngineChecker;

enum FeedwrightCheckOutcome {
    FEEDWRIGHT_CHECK_NEWER = 0,
    FEEDWRIGHT_CHECK_UP_TO_DATE = 1,
    FEEDWRIGHT_CHECK_FAILED = 2
};

/* Every text is UTF-8, never null, and valid only during the callback. */
typedef struct FeedwrightCheckResult {
    int outcome;               /* enum FeedwrightCheckOutcome */
    const char *appName;       /* the bundle's name, for messages */
    const char *bundleVersion; /* the running bundle's CFBundleVersion */
    const char *foundVersion;  /* the feed's highest version; "" when failed */
    const char *pageUrl;       /* an http(s) page for the found version, or "" */
    const char *errorText;     /* a message for the user when failed, else "" */
} FeedwrightCheckResult;

/* Called once per started check, from the event loop of the thread that
 * created the checker, never from inside startCheck. */
typedef void (*FeedwrightCheckCallback)(void *context, const FeedwrightCheckResult *result);

typedef struct FeedwrightEngineApi {
    int abiVersion; /* FEEDWRIGHT_ENGINE_ABI_VERSION */
    int structSize; /* sizeof(FeedwrightEngineApi) of the engine */

    /* bundlePath: the application bundle whose Contents/Info.plist names the
     * feed and the version. Null when the engine cannot run here (no Qt
     * application object, no path). */
    FeedwrightEngineChecker *(*createChecker)(const char *bundlePathUtf8);
    /* Cancels a running check; its callback is never called afterwards. */
    void (*destroyChecker)(FeedwrightEngineChecker *checker);
    /* Time limit of one whole fetch, redirects included. */
    void (*setTimeLimit)(FeedwrightEngineChecker *checker, int milliseconds);
    /* Starts a check. Returns 0 when started, non-zero when a check is
     * already running (its callback will still come). */
    int (*startCheck)(FeedwrightEngineChecker *checker, FeedwrightCheckCallback callback, void *context);
    int (*checkInProgress)(const FeedwrightEngineChecker *checker);
} FeedwrightEngineApi;

typedef const FeedwrightEngineApi *(*FeedwrightEngineApiFunction)(int abiVersion);

/* Returns the engine's table when it speaks abiVersion, else null. */
const FeedwrightEngineApi *feedwright_engine_api(int abiVersion);

#ifdef __cplusplus
}
#endif

#endif
