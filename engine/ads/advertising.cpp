/*
 * Carries requests to initialise, load and show an interstitial through one of three
 * interchangeable back ends, and reports outcomes through weakly held listeners. In the test and
 * local back ends Initialize sets a flag that Load requires, and Load records the unit id that
 * Show requires, so the calls must come in that order. The test back end finishes a show within
 * the call. The local one creates a card object, hands it the listener and leaves the card to
 * report completion later. The world's service owns the current back end and starts on the
 * unsupported one.
 */
#include "engine/ads/advertising.h"

#include "engine/ads/interstitial_card.h"
#include "engine/core/component.h"
#include "engine/platform/platform.h"

#include <algorithm>

namespace engine::ads {

// The switch has no default label, so a compiler can warn when a new code is left out. Unknown,
// and a value outside the enum, fall through to the last return. The two overloads below work the
// same way.
const char* Name(InitError e) {
    switch (e) {
        case InitError::InternalError: return "InternalError";
        case InitError::InvalidArgument: return "InvalidArgument";
        case InitError::Unknown: break;
    }
    return "Unknown";
}

const char* Name(LoadError e) {
    switch (e) {
        case LoadError::NotInitialized: return "NotInitialized";
        case LoadError::InternalError: return "InternalError";
        case LoadError::InvalidArgument: return "InvalidArgument";
        case LoadError::NoFill: return "NoFill";
        case LoadError::Timeout: return "Timeout";
        case LoadError::Unknown: break;
    }
    return "Unknown";
}

const char* Name(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized: return "NotInitialized";
        case ShowError::NotReady: return "NotReady";
        case ShowError::InternalError: return "InternalError";
        case ShowError::InvalidArgument: return "InvalidArgument";
        case ShowError::AlreadyShowing: return "AlreadyShowing";
        case ShowError::Unknown: break;
    }
    return "Unknown";
}

// ---------------------------------------------------------------- unsupported

void UnsupportedAdBackend::Initialize(const std::string&, bool, Listener<InitListener> listener) {
    // The answer arrives before Initialize returns. A null from get() covers both no listener and
    // one whose owner is gone.
    if (auto* l = listener.get()) l->OnInitializationFailed(InitError::InternalError, "adverts are not supported on this platform");
}

void UnsupportedAdBackend::Load(const std::string& adUnitId, Listener<LoadListener> listener) {
    if (auto* l = listener.get())
        l->OnAdFailedToLoad(adUnitId, LoadError::NotInitialized, "adverts are not supported on this platform");
}

void UnsupportedAdBackend::Show(const std::string& adUnitId, Listener<ShowListener> listener) {
    if (auto* l = listener.get())
        l->OnShowFailure(adUnitId, ShowError::NotInitialized, "adverts are not supported on this platform");
}

// ---------------------------------------------------------------- test

void TestAdBackend::Initialize(const std::string& gameId, bool testMode, Listener<InitListener> listener) {
    // Recorded before the failure check, so failed attempts are in the log too. Load and Show do
    // the same.
    calls.push_back({"Initialize", gameId, testMode});
    auto* l = listener.get();
    if (failInitialize) {
        if (l) l->OnInitializationFailed(InitError::InvalidArgument, "told to fail");
        return;
    }
    // Set before the callback, so a listener that calls Load from OnInitializationComplete finds
    // the back end ready.
    initialized_ = true;
    if (l) l->OnInitializationComplete();
}

void TestAdBackend::Load(const std::string& adUnitId, Listener<LoadListener> listener) {
    // Load has no test mode, so the entry stores false; a test comparing whole entries must expect
    // that.
    calls.push_back({"Load", adUnitId, false});
    auto* l = listener.get();
    if (failLoad || !initialized_) {
        // A requested failure takes precedence and reports NoFill; otherwise the cause is a
        // missing Initialize. The message is the same in both cases.
        if (l) l->OnAdFailedToLoad(adUnitId, failLoad ? LoadError::NoFill : LoadError::NotInitialized, "told to fail");
        return;
    }
    // A repeated load adds the id again. Show only checks that it is present and does not remove
    // it, so one load serves many shows.
    loaded_.push_back(adUnitId);
    if (l) l->OnAdLoaded(adUnitId);
}

void TestAdBackend::Show(const std::string& adUnitId, Listener<ShowListener> listener) {
    calls.push_back({"Show", adUnitId, false});
    auto* l = listener.get();
    // Without a successful Initialize nothing gets into the list, so an uninitialised Show reports
    // NotReady rather than NotInitialized.
    bool ready = std::find(loaded_.begin(), loaded_.end(), adUnitId) != loaded_.end();
    if (failShow || !ready) {
        if (l) l->OnShowFailure(adUnitId, failShow ? ShowError::InternalError : ShowError::NotReady, "told to fail");
        return;
    }
    if (l) l->OnShowStart(adUnitId);
    // The listener is looked up again because OnShowStart may have destroyed the object behind it,
    // which would leave the earlier pointer dangling.
    if (auto* again = listener.get()) again->OnShowComplete(adUnitId, ShowCompletion::Completed);
}

// Counts attempts, not successes: one failed and one successful Load give 2.
int TestAdBackend::count(const std::string& what) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
}

// ---------------------------------------------------------------- local

void LocalAdBackend::Initialize(const std::string&, bool, Listener<InitListener> listener) {
    initialized_ = true;
    if (auto* l = listener.get()) l->OnInitializationComplete();
}

void LocalAdBackend::Load(const std::string& adUnitId, Listener<LoadListener> listener) {
    auto* l = listener.get();
    if (!initialized_) {
        if (l) l->OnAdFailedToLoad(adUnitId, LoadError::NotInitialized, "the advertising service is not initialised");
        return;
    }
    // The card is the game's own: once loaded it can be shown any number of times.
    if (std::find(loaded_.begin(), loaded_.end(), adUnitId) == loaded_.end()) loaded_.push_back(adUnitId);
    if (l) l->OnAdLoaded(adUnitId);
}

// The reference is weak, so this turns null once the card is destroyed, and Show then accepts a
// new request. The cast holds because only Show assigns it, with a GameObject.
GameObject* LocalAdBackend::card() const { return static_cast<GameObject*>(card_.object()); }

void LocalAdBackend::Show(const std::string& adUnitId, Listener<ShowListener> listener) {
    auto* l = listener.get();
    if (!initialized_) {
        if (l) l->OnShowFailure(adUnitId, ShowError::NotInitialized, "the advertising service is not initialised");
        return;
    }
    if (std::find(loaded_.begin(), loaded_.end(), adUnitId) == loaded_.end()) {
        if (l) l->OnShowFailure(adUnitId, ShowError::NotReady, "no advert of that unit has loaded");
        return;
    }
    if (card()) {
        if (l) l->OnShowFailure(adUnitId, ShowError::AlreadyShowing, "an advert is already showing");
        return;
    }
    GameObject* obj = world_.CreateObject("Interstitial");
    // Keeps the card up if a scene load happens while it is showing.
    world_.DontDestroyOnLoad(*obj);
    auto* c = obj->AddComponent<InterstitialCard>();
    // The card's Awake reads none of these three fields, so they can be filled in after
    // AddComponent. The delay is copied, so later changes to the back end's value affect only
    // later cards.
    c->adUnitId = adUnitId;
    c->closeDelay = closeDelay;
    c->listener = listener;
    // Stored before OnShowStart, so a listener that calls Show again from there is told
    // AlreadyShowing instead of getting a second card.
    card_.Assign(obj);
    if (l) l->OnShowStart(adUnitId);
}

// ---------------------------------------------------------------- the service

Advertising::Advertising(World&) : iOS(platform::IsIOS()), backend_(std::make_unique<UnsupportedAdBackend>()) {}
Advertising::~Advertising() = default;

// The names are matched exactly, including case. Only the local back end uses the world, and it
// keeps a reference, so the world must outlive it.
std::unique_ptr<AdBackend> Advertising::MakeBackend(const std::string& name, World& world) {
    if (name == "unsupported") return std::make_unique<UnsupportedAdBackend>();
    if (name == "test") return std::make_unique<TestAdBackend>();
    if (name == "local") return std::make_unique<LocalAdBackend>(world);
    return nullptr;
}

}  // namespace engine::ads
