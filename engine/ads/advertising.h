#pragma once
// Interstitial adverts: initialise the advertising service with a game id and a test-mode
// flag, ask whether the platform is supported, load and show an ad unit by id. Outcomes come
// back through listeners, which may be called at once or frames later; a listener whose
// component has been destroyed by then is skipped.
//
// The world's `Advertising` service holds one back end: `UnsupportedAdBackend` (the default
// on desktop: the platform has no advertising), `TestAdBackend` (records every call and can be
// told to fail each step) or `LocalAdBackend` (a full-screen support card of the game's own,
// drawn with the GUI). The program picks one with `--ads`. No back end reaches a network.

#include "engine/core/world.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ads {

enum class InitError { Unknown, InternalError, InvalidArgument };
enum class LoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError { Unknown, NotInitialized, NotReady, InternalError, InvalidArgument, AlreadyShowing };
enum class ShowCompletion { Skipped, Completed, Unknown };

// The error codes by name, for log lines ("NotInitialized").
const char* Name(InitError e);
const char* Name(LoadError e);
const char* Name(ShowError e);

class InitListener {
public:
    virtual ~InitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, ShowCompletion state) = 0;
};

// A listener held weakly: `get()` is null once the object implementing it is destroyed.
template <class L>
class Listener {
public:
    Listener() = default;
    template <class C>
        requires std::is_base_of_v<Object, C> && std::is_base_of_v<L, C>
    Listener(C* c) : owner_(c), listener_(c) {}
    L* get() const { return owner_.object() ? listener_ : nullptr; }

private:
    RefBase owner_;
    L* listener_ = nullptr;
};

class AdBackend {
public:
    virtual ~AdBackend() = default;
    virtual const char* name() const = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, Listener<InitListener> listener) = 0;
    virtual void Load(const std::string& adUnitId, Listener<LoadListener> listener) = 0;
    virtual void Show(const std::string& adUnitId, Listener<ShowListener> listener) = 0;
};

// The platform has no advertising: never initialised; loads and shows fail at once.
class UnsupportedAdBackend final : public AdBackend {
public:
    const char* name() const override { return "unsupported"; }
    bool isInitialized() const override { return false; }
    bool isSupported() const override { return false; }
    void Initialize(const std::string& gameId, bool testMode, Listener<InitListener> listener) override;
    void Load(const std::string& adUnitId, Listener<LoadListener> listener) override;
    void Show(const std::string& adUnitId, Listener<ShowListener> listener) override;
};

// For tests: answers at once, records every call, and fails the steps it is told to fail.
class TestAdBackend final : public AdBackend {
public:
    struct Call {
        std::string what;  // "Initialize", "Load", "Show"
        std::string arg;   // the game id or the ad unit id
        bool testMode = false;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    bool supported = true;
    bool failInitialize = false;
    bool failLoad = false;
    bool failShow = false;

    const char* name() const override { return "test"; }
    bool isInitialized() const override { return initialized_; }
    bool isSupported() const override { return supported; }
    void Initialize(const std::string& gameId, bool testMode, Listener<InitListener> listener) override;
    void Load(const std::string& adUnitId, Listener<LoadListener> listener) override;
    void Show(const std::string& adUnitId, Listener<ShowListener> listener) override;
    int count(const std::string& what) const;

private:
    bool initialized_ = false;
    std::vector<std::string> loaded_;
};

// The game's own interstitial: a full-screen support card over everything, drawn with the GUI
// (the skin "Interstitial" when the assets have one), that stops game time while it is up and
// offers its close button after `closeDelay` seconds of real time.
class LocalAdBackend final : public AdBackend {
public:
    explicit LocalAdBackend(World& world) : world_(world) {}
    float closeDelay = 5;

    const char* name() const override { return "local"; }
    bool isInitialized() const override { return initialized_; }
    bool isSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode, Listener<InitListener> listener) override;
    void Load(const std::string& adUnitId, Listener<LoadListener> listener) override;
    void Show(const std::string& adUnitId, Listener<ShowListener> listener) override;
    // The card on screen, if one is up.
    GameObject* card() const;

private:
    World& world_;
    bool initialized_ = false;
    std::vector<std::string> loaded_;
    RefBase card_;
};

// The world's advertising: the back end in use and whether the program runs on iOS (which
// picks the ad units). A world starts on the unsupported back end.
class Advertising : public Subsystem {
public:
    explicit Advertising(World& world);
    ~Advertising() override;

    AdBackend& backend() { return *backend_; }
    void UseBackend(std::unique_ptr<AdBackend> backend) { backend_ = std::move(backend); }
    // Makes a back end by the name `--ads` takes ("unsupported", "local", "test"); null for
    // any other name.
    static std::unique_ptr<AdBackend> MakeBackend(const std::string& name, World& world);

    bool iOS;

private:
    std::unique_ptr<AdBackend> backend_;
};

}  // namespace engine::ads
