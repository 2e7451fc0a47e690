#pragma once
// The navigation mesh cache on disk: one file per geometry digest, `navmesh-<hash>.bin`, a
// header (magic, version, digest, size, a checksum of the body) and the one-tile Detour data.
// Detour trusts every count and index inside a tile, so nothing read back reaches it before
// the checksum and the tile's own bounds have been checked: a damaged or planted file is
// refused with a reason and the mesh is built again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class NavMeshCache {
public:
    // The file for a digest in `dir`.
    static std::string PathFor(const std::string& dir, uint64_t hash);

    // Reads the cached tile for `hash`. False with `error` empty when there is no file, with
    // `error` naming the file and the fault when it cannot be used.
    static bool Read(const std::string& path, uint64_t hash, std::vector<unsigned char>& tile, std::string& error);
    // The same on the bytes of a whole file.
    static bool Parse(const unsigned char* bytes, size_t size, uint64_t hash, std::vector<unsigned char>& tile,
                      std::string& error);
    // Writes the tile beside the final name and renames it into place, so that neither a
    // crash nor a link planted under the temporary name ever damages anything. False (with a
    // log line) when it could not be written.
    static bool Write(const std::string& path, uint64_t hash, const std::vector<unsigned char>& tile);

    // Whether `dir` may hold the cache: not when it is a symbolic link (one line says so), as
    // files written there would land wherever it points.
    static bool DirectoryUsable(const std::string& dir);

    // Whether Detour can take the tile without reading or writing outside it: the header's
    // magic, version and counts against the size, and every index against its table.
    static bool CheckTile(const unsigned char* tile, size_t size, std::string& error);
    // FNV-1a over the bytes: the body's checksum in the header.
    static uint64_t Checksum(const unsigned char* bytes, size_t size);

    // Offsets of the header's fields, for tests that damage a file on purpose.
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kChecksumOffset = 24;
};

}  // namespace engine
