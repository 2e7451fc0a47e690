#pragma once
// Data files parsed at build time: `landfall --bake-data DIR` (run by the build into datacache/
// beside the program) keeps the document tree of every YAML file under the assets folder, one
// file per hash of its text. The reader looks up the text it has just read: a tree cached for
// exactly that text is read back in place of parsing it; an edited file has another hash and
// is parsed as YAML (until the next build bakes it again). A cache file that is damaged is
// refused with a warning, and the YAML is read instead. The tree is the one the YAML gives,
// marks included, so a file's errors are the same either way.

#include "engine/data/internal/data_node.h"

#include <string>
#include <string_view>

namespace engine {

class DataCache {
public:
    // Where cached trees are looked up: empty (the default) is datacache/ beside the program;
    // "-" turns the cache off.
    static void SetDirectory(std::string dir);
    static std::string Directory();

    // "data-<hash of text>.bin".
    static std::string FileName(std::string_view text);

    // Fills `doc` from the cache file for `text` in `dir`. False when there is none, or when it
    // is damaged: then `problem` says which file and why, and `doc` is left empty.
    static bool Load(const std::string& dir, std::string_view text, DataDocument& doc, std::string& problem);
    // Writes the tree of `text` (parsed into `doc`) into `dir`.
    static bool Store(const std::string& dir, std::string_view text, const DataDocument& doc, std::string& error);

    // The build step: the tree of every .yaml file under `assetsRoot` into `dir`, each written
    // only when missing or not the same; cache files no asset needs any more are removed. A file
    // that is not valid YAML is left out (the reader reports it from the YAML). Counts go to
    // `written` and `kept`.
    static bool Bake(const std::string& assetsRoot, const std::string& dir, int& written, int& kept,
                     std::string& error);
};

}  // namespace engine
