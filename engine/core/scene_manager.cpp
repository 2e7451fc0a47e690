/*
 * Prepares scenes and swaps them into the world. Preparing yields a PreparedScene, on the caller's
 * thread or on a worker; Activate then destroys the old scene's objects and builds the new ones.
 * LoadScene and LoadSceneAsync queue operations in pending_, and Update collects finished reads
 * and activates at most one operation per call, from the front. LoadSceneNow bypasses that queue
 * and can use the read that ReadAhead began.
 */
#include "engine/core/scene_manager.h"
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <chrono>

namespace engine {

namespace {
constexpr float kReadingProgress = 0.89f;
// A scene made by code: nothing to read, the builder runs on activation.
class CodeScene final : public PreparedScene {
public:
    std::function<void(World&)> build;
};
}  // namespace

float AsyncOperation::progress() const {
    if (done_) return 1.0f;
    // A worker's 0.9 shows as 0.89 until Update sets prepared_ or failed_, while its 0.5 passes
    // unchanged.
    if (prepared_ || failed_) return 0.9f;
    // The loading thread's last word is 0.9, but the main thread has the scene only once a
    // frame has taken it over: until then the read is not finished for whoever waits on 0.9.
    return std::min(kReadingProgress, readProgress_.load());
}

SceneManager::~SceneManager() {
    // Workers write into these operations, and those of LoadSceneAsync use source_ through a raw
    // pointer. A caller may still hold an operation, so dropping pending_ alone might not join its
    // worker.
    for (auto& op : pending_)
        if (op->future_.valid()) op->future_.wait();
    if (readAhead_ && readAhead_->future_.valid()) readAhead_->future_.wait();
}

void SceneManager::RegisterCodeScene(const std::string& name, std::function<void(World&)> build) {
    codeScenes_[name] = std::move(build);
}

std::string SceneManager::NameOfIndex(int index, std::string& error) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        error = "no scene at build index " + std::to_string(index) + " (the build list has " +
                std::to_string(buildList_.size()) + ")";
        return {};
    }
    return buildList_[static_cast<size_t>(index)];
}

std::shared_ptr<PreparedScene> SceneManager::PrepareNow(const std::string& nameOrPath,
                                                        std::string& error,
                                                        std::atomic<float>& progress) {
    if (auto it = codeScenes_.find(nameOrPath); it != codeScenes_.end()) {
        auto s = std::make_shared<CodeScene>();
        s->name = nameOrPath;
        // The builder is copied, so registering the name again later does not change a scene
        // already prepared.
        s->build = it->second;
        progress = 0.9f;
        return s;
    }
    if (!source_) {
        error = "no scene named \"" + nameOrPath + "\"";
        return nullptr;
    }
    return source_->Prepare(nameOrPath, error, progress);
}

bool SceneManager::Activate(const PreparedScene& scene, std::string& error) {
    world_.DestroySceneObjects();
    {
        World::Batch batch(world_);
        if (auto* code = dynamic_cast<const CodeScene*>(&scene)) {
            code->build(world_);
        } else if (!source_->Build(scene, world_, error)) {
            // The old scene is already gone; what was built is discarded with it.
            log::Error(error);
        }
    }
    active_ = scene.name;
    for (size_t i = 0; i < world_.subsystems().size(); ++i) world_.subsystems()[i]->SceneLoaded(world_);
    log::Event("scene loaded: " + scene.name);
    // Success is judged by error alone, so callers must pass it in empty.
    return error.empty();
}

bool SceneManager::LoadSceneNow(const std::string& nameOrPath, std::string& error) {
    std::shared_ptr<PreparedScene> prepared;
    // The read-ahead is taken whatever its target, so it serves one call at most. A code scene
    // registered since it began wins over it.
    if (auto ahead = std::move(readAhead_); ahead && ahead->target_ == nameOrPath && !codeScenes_.count(nameOrPath)) {
        prepared = ahead->future_.get();
        if (!prepared) error = ahead->error_;
    } else {
        // AsyncOperation destroys error_ before future_, so the join in the future's own
        // destructor would come too late for a worker still writing its message.
        if (ahead) ahead->future_.wait();
        std::atomic<float> progress{0};
        prepared = PrepareNow(nameOrPath, error, progress);
    }
    if (!prepared) return false;
    return Activate(*prepared, error);
}

void SceneManager::ReadAhead(const std::string& nameOrPath) {
    if (readAhead_ && readAhead_->future_.valid()) readAhead_->future_.wait();
    readAhead_.reset();
    if (!source_ || codeScenes_.count(nameOrPath)) return;
    auto op = std::make_shared<AsyncOperation>();
    op->target_ = nameOrPath;
    AsyncOperation* raw = op.get();
    // The worker shares ownership of the source, so SetSource cannot end its life in mid-read. raw
    // stays valid because the code that drops this operation waits for the future first.
    op->future_ = std::async(std::launch::async, [source = source_, raw]() {
        std::string error;
        auto s = source->Prepare(raw->target_, error, raw->readProgress_);
        if (!s) raw->error_ = error;
        return s;
    });
    readAhead_ = std::move(op);
}

// Reads on the calling thread, so a failed read is logged here and nothing is queued; just the
// activation is left to Update.
void SceneManager::LoadScene(const std::string& nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    op->target_ = nameOrPath;
    std::string error;
    op->prepared_ = PrepareNow(nameOrPath, error, op->readProgress_);
    if (!op->prepared_) {
        log::Error("scene load failed: " + error);
        return;
    }
    pending_.push_back(op);
}

void SceneManager::LoadScene(int buildIndex) {
    std::string error;
    std::string name = NameOfIndex(buildIndex, error);
    if (name.empty()) {
        log::Error("scene load failed: " + error);
        return;
    }
    LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    op->target_ = nameOrPath;
    AsyncOperation* raw = op.get();
    if (codeScenes_.count(nameOrPath) || !source_) {
        std::string error;
        op->prepared_ = PrepareNow(nameOrPath, error, op->readProgress_);
        if (!op->prepared_) {
            op->failed_ = true;
            op->error_ = error;
            log::Error("scene load failed: " + error);
            return op;
        }
    } else {
        SceneSource* source = source_.get();
        std::string name = nameOrPath;
        op->future_ = std::async(std::launch::async, [source, name, raw]() {
            std::string error;
            auto s = source->Prepare(name, error, raw->readProgress_);
            if (!s) raw->error_ = error;
            return s;
        });
    }
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::string error;
    std::string name = NameOfIndex(buildIndex, error);
    if (name.empty()) {
        auto op = std::make_shared<AsyncOperation>();
        op->failed_ = true;
        op->error_ = error;
        log::Error("scene load failed: " + error);
        return op;
    }
    return LoadSceneAsync(name);
}

void SceneManager::Update() {
    if (pending_.empty()) return;
    // One activation per frame, in the order the loads were asked for.
    for (size_t i = 0; i < pending_.size(); ++i) {
        auto op = pending_[i];
        // get() leaves the future invalid, so each read is collected once. Reads queued behind a
        // held load are collected too.
        if (op->future_.valid() &&
            (waitForReads_ || op->future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
            op->prepared_ = op->future_.get();
            if (!op->prepared_) {
                op->failed_ = true;
                log::Error("scene load failed: " + op->error_);
            }
        }
        if (op->failed_) {
            pending_.erase(pending_.begin() + static_cast<long>(i));
            // At i == 0 the unsigned index wraps, and the loop's ++i brings it back to 0, where
            // the next operation now sits.
            --i;
            continue;
        }
        // A held load at the front blocks later ones: with A held and B read, B stays at 0.9 until
        // A is activated.
        if (op->prepared_ && op->allowSceneActivation && i == 0) {
            // Removed before building, so loads requested by the build queue up behind the
            // remaining ones; the local op keeps this operation alive.
            pending_.erase(pending_.begin());
            std::string error;
            Activate(*op->prepared_, error);
            op->error_ = error;
            op->failed_ = !error.empty();
            // Set even when the build failed, as the old scene is gone by then: isDone() and
            // failed() are both true and progress is 1.
            op->done_ = true;
            return;
        }
    }
}

}  // namespace engine
