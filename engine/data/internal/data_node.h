#pragma once
// A data file's document as the reader walks it: maps, lists, scalars and nulls, each with the
// place it was written (line and column) and its YAML tag ("?" plain, "!" quoted). Made from a
// YAML file in one pass of yaml-cpp's parser, or read back from the data cache (data_cache.h);
// either way the reader sees the same tree, so its messages name the same places.

#include <yaml-cpp/mark.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class DataNode {
public:
    enum class Kind : uint8_t { Undefined, Null, Scalar, Sequence, Map };

    Kind kind = Kind::Undefined;
    YAML::Mark mark;
    std::string tag;
    std::string scalar;
    // A list's items, or a map's keys and values in turn (key 0, value 0, key 1, ...), in the
    // order written. An alias is the node its anchor names, so a node may be shared.
    std::vector<const DataNode*> children;

    bool IsDefined() const { return kind != Kind::Undefined; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsScalar() const { return kind == Kind::Scalar; }
    bool IsSequence() const { return kind == Kind::Sequence; }
    bool IsMap() const { return kind == Kind::Map; }
    const std::string& Scalar() const { return scalar; }
    const std::string& Tag() const { return tag; }
    const YAML::Mark& Mark() const { return mark; }

    // Items of a list, or entries of a map.
    size_t size() const { return kind == Kind::Map ? children.size() / 2 : children.size(); }
    // A list's item i.
    const DataNode& operator[](size_t i) const { return *children[i]; }
    const DataNode& key(size_t i) const { return *children[2 * i]; }
    const DataNode& value(size_t i) const { return *children[2 * i + 1]; }
    // The value of a map's first entry whose key is the scalar `name`, or null.
    const DataNode* Find(std::string_view name) const;

    // The node that stands for "not given".
    static const DataNode& Undefined();
};

// Every node of one document; the root is the first.
class DataDocument {
public:
    DataNode& Add() { return nodes_.emplace_back(); }
    const DataNode& root() const { return nodes_.empty() ? DataNode::Undefined() : nodes_.front(); }
    const std::deque<DataNode>& nodes() const { return nodes_; }
    // Nodes as written (each alias once), in the file's documents so far: bounds what a file
    // may hold before anything is built.
    size_t written = 0;
    int documents = 0;
    YAML::Mark secondStart;  // where a second document starts, if there is one

private:
    std::deque<DataNode> nodes_;
};

// Parses YAML text into `doc`: the first document's tree, and the count of documents (two at
// most: yaml-cpp reads some inputs, a lone ',', as endless empty documents). Stops building, but
// goes on counting, once `maxNodes` nodes are written. Throws YAML::Exception on a syntax error.
void ParseYamlDocument(std::string_view text, size_t maxNodes, DataDocument& doc);

}  // namespace engine
