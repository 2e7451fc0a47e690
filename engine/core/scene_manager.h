#pragma once
// Scene loading: by name, by build index or by file path, at once or in the background with
// held activation. A load replaces the scene: every object not kept across loads is destroyed,
// then the new scene's objects are created and get Awake and OnEnable; Start follows in the
// same frame step. Loads complete in step 2 of the frame.
//
// Where scenes come from is a SceneSource (the data loader provides the YAML one); scenes
// built in code can be registered by name too (tests, tools).

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// A scene read and checked, ready to be built into a world.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    std::string name;
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Reads and checks a scene by name or path. Runs on a loading thread: it must touch no
    // world. On failure returns null with `error` set to the full message.
    virtual std::shared_ptr<PreparedScene> Prepare(const std::string& nameOrPath,
                                                   std::string& error,
                                                   std::atomic<float>& progress) = 0;
    // Creates the prepared scene's objects in the world (main thread, inside a batch).
    virtual bool Build(const PreparedScene& scene, World& world, std::string& error) = 0;
};

// A background load. Progress runs from 0 towards 0.9 while the scene is read, is 0.9 from
// the frame that has the read scene in hand (or its failure), stays there while activation is held and becomes 1 when the scene has replaced the old one.
class AsyncOperation {
public:
    float progress() const;
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string target_;
    std::atomic<float> readProgress_{0};
    std::future<std::shared_ptr<PreparedScene>> future_;
    std::shared_ptr<PreparedScene> prepared_;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

    void SetSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* source() const { return source_.get(); }
    // A scene made by code; takes precedence over the source for that name.
    void RegisterCodeScene(const std::string& name, std::function<void(World&)> build);
    // Index → scene name.
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }

    const std::string& activeSceneName() const { return active_; }

    // Replaces the scene in the next frame's load step.
    void LoadScene(const std::string& nameOrPath);
    void LoadScene(int buildIndex);
    // Starts reading the scene on a loading thread.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads and builds a scene immediately (start-up, tests). False with `error` on failure,
    // leaving the current scene as it was.
    bool LoadSceneNow(const std::string& nameOrPath, std::string& error);
    // Starts reading a scene from the source on a loading thread, for a LoadSceneNow of the
    // same name or path that follows: start-up reads the first scene while the window opens.
    // A scene registered in code by then is built from the code as always.
    void ReadAhead(const std::string& nameOrPath);

    // Frame step 2: completes reads that are ready and activations that are allowed.
    void Update();
    // When set, a background load's reading is waited for at the next update instead of polled,
    // so that the frame on which it completes does not depend on the machine's speed.
    void SetWaitForReads(bool on) { waitForReads_ = on; }
    bool loading() const { return !pending_.empty(); }

private:
    std::shared_ptr<PreparedScene> PrepareNow(const std::string& nameOrPath, std::string& error,
                                              std::atomic<float>& progress);
    bool Activate(const PreparedScene& scene, std::string& error);
    std::string NameOfIndex(int index, std::string& error) const;

    World& world_;
    std::shared_ptr<SceneSource> source_;
    std::map<std::string, std::function<void(World&)>> codeScenes_;
    bool waitForReads_ = false;
    std::vector<std::string> buildList_;  // assets/build.yaml, set by the data module
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::shared_ptr<AsyncOperation> readAhead_;
    std::string active_;
};

}  // namespace engine
