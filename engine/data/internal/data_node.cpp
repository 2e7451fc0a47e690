/*
 * Builds the node tree of a YAML text from the parser's events. The builder keeps a stack of the
 * lists and maps still open and appends each new node to the innermost one, which puts a map's
 * keys and values in turn. Nodes live in the document's deque, which does not move them as it
 * grows, so the plain pointers between them hold. Too many nodes or a second document are no error
 * here: they are counted, and the caller has to check the counts.
 */
#include "engine/data/internal/data_node.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>

#include <map>
#include <sstream>

namespace engine {

const DataNode* DataNode::Find(std::string_view name) const {
    if (kind != Kind::Map) return nullptr;
    // Steps over key and value pairs. Keys that are lists, maps or null are passed over, and of
    // two equal keys the first one wins.
    for (size_t i = 0; i + 1 < children.size(); i += 2)
        if (children[i]->kind == Kind::Scalar && children[i]->scalar == name) return children[i + 1];
    return nullptr;
}

const DataNode& DataNode::Undefined() {
    // One shared node for the whole program, so pointers to it stay valid and a missing value can
    // be handled without null checks.
    static const DataNode undefined;
    return undefined;
}

namespace {

// Builds the first document the way yaml-cpp's own node builder does (every node keeps the
// mark and tag of its event; an alias is the anchored node itself), counting what follows.
class TreeBuilder final : public YAML::EventHandler {
public:
    TreeBuilder(DataDocument& doc, size_t maxNodes) : doc_(doc), maxNodes_(maxNodes) {}

    void OnDocumentStart(const YAML::Mark& m) override {
        // Stops being equal to 2 after the second document, so `secondStart` keeps the first place
        // where there is one too many.
        if (++doc_.documents == 2) doc_.secondStart = m;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t anchor) override {
        if (DataNode* n = Make(m, anchor)) n->kind = DataNode::Kind::Null;
    }
    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        // An alias counts as one node however large the tree it names. The cost of walking that
        // tree again is bounded in DataReader::Spend.
        ++doc_.written;
        if (!Building()) return;
        auto it = anchors_.find(anchor);
        Attach(it == anchors_.end() ? &DataNode::Undefined() : it->second);
    }
    void OnScalar(const YAML::Mark& m, const std::string& tag, YAML::anchor_t anchor, const std::string& value) override {
        if (DataNode* n = Make(m, anchor)) {
            n->kind = DataNode::Kind::Scalar;
            n->tag = tag;
            n->scalar = value;
        }
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        Open(m, tag, anchor, DataNode::Kind::Sequence);
    }
    void OnSequenceEnd() override { End(); }
    void OnMapStart(const YAML::Mark& m, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        Open(m, tag, anchor, DataNode::Kind::Map);
    }
    void OnMapEnd() override { End(); }

private:
    bool Building() const { return doc_.documents == 1 && doc_.written <= maxNodes_; }

    DataNode* Make(const YAML::Mark& m, YAML::anchor_t anchor) {
        ++doc_.written;
        // The count goes up before this test, so it goes on past the limit and the caller can tell
        // that the tree is incomplete.
        if (!Building()) return nullptr;
        DataNode& n = doc_.Add();
        n.mark = m;
        // The anchor is registered before the node's children are read, so an alias inside the
        // node can name it and close a loop. Code that walks the tree must therefore limit its
        // depth.
        if (anchor != YAML::NullAnchor) anchors_[anchor] = &n;
        Attach(&n);
        return &n;
    }
    void Attach(const DataNode* n) {
        // The stack is empty for the document's root, which has no parent to be attached to.
        if (!open_.empty()) open_.back()->children.push_back(n);
    }
    void Open(const YAML::Mark& m, const std::string& tag, YAML::anchor_t anchor, DataNode::Kind kind) {
        DataNode* n = Make(m, anchor);
        if (n) {
            n->kind = kind;
            n->tag = tag;
        }
        // Past the limit nothing is built, but the nesting is still followed.
        open_.push_back(n ? n : &skipped_);
    }
    void End() {
        if (!open_.empty()) open_.pop_back();
    }

    DataDocument& doc_;
    size_t maxNodes_;
    std::map<YAML::anchor_t, const DataNode*> anchors_;
    std::vector<DataNode*> open_;
    // Stands in on the stack for a list or map that is not built, so that each end event still
    // pops its own start. It gets no children, because Building stays false once it has turned
    // false.
    DataNode skipped_;
};

}  // namespace

void ParseYamlDocument(std::string_view text, size_t maxNodes, DataDocument& doc) {
    std::istringstream in{std::string(text)};
    YAML::Parser parser(in);
    TreeBuilder builder(doc, maxNodes);
    // The second call is there to notice a second document. The builder counts its nodes but
    // builds none of them.
    if (parser.HandleNextDocument(builder)) parser.HandleNextDocument(builder);
}

}  // namespace engine
