#ifndef UPDATE_ENGINE_API_H
#define UPDATE_ENGINE_API_H
/* The C boundary between the kit and the update engine, which the kit loads at
 * run time from Sparkle.framework/Sparkle. Plain C so that nothing C++ (no
 * exception, no allocator, no vtable) crosses the library boundary. */

#ifdef __cplusplus
extern "C" {
#endif

#define UPDATE_ENGINE_ABI_VERSION 1
#define UPDATE_ENGINE_ENTRY "update_engine_api"

typedef struct UpdateEngineChecker UpdateEngineChecker;

enum UpdateCheckOutcome { UPDATE_CHECK_NEWER = 0, UPDATE_CHECK_UP_TO_DATE = 1, UPDATE_CHECK_FAILED = 2 };

/* Every text is UTF-8, never null, and valid only during the callback. */
typedef struct UpdateCheckResult {
    int outcome;               /* enum UpdateCheckOutcome */
    const char* appName;       /* the bundle's name, for messages */
    const char* bundleVersion; /* the running bundle's CFBundleVersion */
    const char* foundVersion;  /* the feed's highest version; "" when failed */
    const char* pageUrl;       /* an http(s) page for the found version, or "" */
    const char* errorText;     /* a message for the user when failed, else "" */
} UpdateCheckResult;

/* Called once per started check, from the event loop of the thread that
 * created the checker, never from inside startCheck. */
typedef void (*UpdateCheckCallback)(void* context, const UpdateCheckResult* result);

typedef struct UpdateEngineApi {
    int abiVersion; /* UPDATE_ENGINE_ABI_VERSION */
    int structSize; /* sizeof(UpdateEngineApi) of the engine */

    /* bundlePath: the application bundle whose Contents/Info.plist names the
     * feed and the version. Null when the engine cannot run here (no Qt
     * application object, no path). */
    UpdateEngineChecker* (*createChecker)(const char* bundlePathUtf8);
    /* Cancels a running check; its callback is never called afterwards. */
    void (*destroyChecker)(UpdateEngineChecker* checker);
    /* Time limit of one whole fetch, redirects included. */
    void (*setTimeLimit)(UpdateEngineChecker* checker, int milliseconds);
    /* Starts a check. Returns 0 when started, non-zero when a check is
     * already running (its callback will still come). */
    int (*startCheck)(UpdateEngineChecker* checker, UpdateCheckCallback callback, void* context);
    int (*checkInProgress)(const UpdateEngineChecker* checker);
} UpdateEngineApi;

typedef const UpdateEngineApi* (*UpdateEngineApiFunction)(int abiVersion);

/* Returns the engine's table when it speaks abiVersion, else null. */
const UpdateEngineApi* update_engine_api(int abiVersion);

#ifdef __cplusplus
}
#endif

#endif
