// Values: numbers, bools, strings, enums, vectors, colours, rotations, lists, records and
// references, each read from its YAML node or refused with what was expected.

#include "engine/data/internal/data_reader.h"

#include "engine/core/log.h"
#include "engine/data/internal/data_cache.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// Nesting deeper than this is refused: it bounds recursion through aliases that refer to
// their own ancestors, which yaml-cpp accepts.
constexpr int kMaxDepth = 64;
// Values read per file; bounds the work of aliases repeated inside aliases.
constexpr size_t kMaxWork = 500'000;
// Checked before yaml-cpp builds anything: a file this large, or with this many values
// before any alias is expanded, is refused at once rather than after seconds and a gigabyte.
// The largest file we ship (the battlefield's templates) is 60 kB.
constexpr size_t kMaxFileBytes = 8u << 20;
constexpr size_t kMaxNodes = 500'000;

// Makes a value fit for a message of one line: control characters such as line breaks become '?',
// and text over 40 bytes is cut and ends in "...".
std::string Clip(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 40) out += "...";
    return out;
}

bool ParseDouble(std::string_view s, double& out) {
    // std::from_chars does not accept a leading '+', which YAML numbers may have.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up, so "12abc" is refused. from_chars also reads "inf" and
    // "nan", and the isfinite test turns those away.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Finds the candidate with the smallest edit distance to `word`, ignoring case, or an empty string
// when none is within two edits. "positon" is one edit from "position", so that would be
// suggested.
std::string Nearest(std::string_view word, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestCost = 3;
    for (auto& c : candidates) {
        // A difference in length of more than two needs more than two edits, so the table need not
        // be worked out.
        if (c.size() > word.size() + 2 || word.size() > c.size() + 2) continue;
        // One row of the edit distance table is kept and overwritten in place. After step i,
        // row[j] is the cost of turning the first i letters of the word into the first j of the
        // candidate.
        std::vector<size_t> row(c.size() + 1);
        for (size_t j = 0; j <= c.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= word.size(); ++i) {
            size_t diag = row[0];
            row[0] = i;
            for (size_t j = 1; j <= c.size(); ++j) {
                size_t up = row[j];
                bool same = std::tolower(static_cast<unsigned char>(word[i - 1])) ==
                            std::tolower(static_cast<unsigned char>(c[j - 1]));
                // Before the write row[j] is still the value from the row above, row[j - 1] is
                // already the new one, and `diag` holds the old row[j - 1], saved before it was
                // overwritten.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
                diag = up;
            }
        }
        // Strictly less, so of equally near candidates the first is kept.
        if (row[c.size()] < bestCost) {
            bestCost = row[c.size()];
            best = c;
        }
    }
    return best;
}

std::string WithNearest(const std::string& shown, std::string_view word, const std::vector<std::string>& candidates) {
    std::string near = Nearest(word, candidates);
    return near.empty() ? shown : shown + " (did you mean " + near + "?)";
}

// Returns the root of a tree owned by `doc_`: the node and everything under it last until the next
// Parse or the end of the reader. Size is checked before the text is hashed or parsed.
const DataNode& DataReader::Parse(std::string_view text) {
    if (text.size() > kMaxFileBytes)
        FailMessage(YAML::Mark(), "", "expected a file of at most " + std::to_string(kMaxFileBytes) + " bytes, found " +
                                          std::to_string(text.size()));
    doc_ = std::make_unique<DataDocument>();
    std::string problem;
    // The tree baked at build time for exactly this text, when there is one.
    if (DataCache::Load(DataCache::Directory(), text, *doc_, problem)) return Checked();
    // `problem` stays empty when there is simply no cache file, so the warning is for a damaged
    // one. Load leaves the document empty then, and the YAML can be parsed into the same one.
    if (!problem.empty()) log::Warning(problem + "; reading " + file_ + " itself");
    try {
        ParseYamlDocument(text, kMaxNodes, *doc_);
    } catch (const YAML::Exception& e) {
        YAML::Mark m = e.mark;
        // An exception without a position has a mark of -1. It is replaced by the zero mark, so
        // the message says 1:1.
        if (m.line < 0) m = YAML::Mark();
        std::string msg = e.msg;
        // '@' cannot start a plain YAML value; say how to write a reference instead.
        size_t lineStart = 0;
        for (int line = 0; line < m.line && lineStart != std::string_view::npos; ++line) {
            lineStart = text.find('\n', lineStart);
            if (lineStart != std::string_view::npos) ++lineStart;
        }
        // When the text has fewer lines than the mark says, this is the end of the text and the
        // hint about quoting is left out.
        size_t at = lineStart == std::string_view::npos ? text.size() : lineStart + static_cast<size_t>(m.column);
        if (at < text.size() && (text[at] == '@' || text[at] == '`'))
            msg += " (a value starting with '" + std::string(1, text[at]) +
                   "' must be quoted: \"@path/to/object\")";
        throw DataError(file_ + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1) +
                        ": YAML syntax: " + msg);
    }
    return Checked();
}

// Applies the same limits to a tree from the cache and to one from YAML. The node count comes
// first, because past the limit the tree is incomplete and its contents mean nothing. A root that
// is a list or a scalar passes here; whoever walks the document has to refuse it.
const DataNode& DataReader::Checked() {
    if (doc_->written > kMaxNodes)
        FailMessage(YAML::Mark(), "", "expected a file of at most " + std::to_string(kMaxNodes) + " values, found " +
                                          std::to_string(doc_->written));
    if (doc_->documents > 1) FailMessage(doc_->secondStart, "", "expected one YAML document, found more");
    const DataNode& root = doc_->root();
    // A text without any document has no nodes, so root() gives the undefined node; a document
    // holding just a null ends up here too.
    if (!root.IsDefined() || root.IsNull()) FailMessage(YAML::Mark(), "", "expected a map, found an empty file");
    return root;
}

// Every refusal made through the Fail functions ends here, and it always throws. Callers count on
// that and go on as if the checked condition held.
void DataReader::FailMessage(const YAML::Mark& at, const std::string& path,
                             const std::string& message) const {
    int line = at.line < 0 ? 1 : at.line + 1;
    int column = at.column < 0 ? 1 : at.column + 1;
    std::string out = file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    if (!path.empty()) out += path + ": ";
    out += message;
    throw DataError(out);
}

void DataReader::FailUnknownField(const YAML::Mark& at, const std::string& path, const std::string& owner,
                                  const std::vector<std::string>& fields, const std::string& key) const {
    std::string list;
    for (auto& f : fields) list += (list.empty() ? "" : ", ") + f;
    // Lists the fields that would have been accepted and suggests the nearest one. An owner
    // without any fields gets a wording of its own, since the list would be empty.
    Fail(at, path, list.empty() ? owner + " to have fields" : "a field of " + owner + " (" + list + ")",
         WithNearest("\"" + key + "\"", key, fields));
}

void DataReader::FailUnknownClass(const YAML::Mark& at, const std::string& path, const std::string& expected,
                                  const std::string& name) const {
    std::vector<std::string> names;
    // Candidates for the suggestion are all the classes known to ClassInfo, also those that would
    // not fit at this place.
    for (auto* c : ClassInfo::All()) names.push_back(c->name);
    Fail(at, path, expected, WithNearest("\"" + Clip(name) + "\"", name, names));
}

void DataReader::Fail(const YAML::Mark& at, const std::string& path, const std::string& expected,
                      const std::string& found) const {
    FailMessage(at, path, "expected " + expected + ", found " + found);
}

std::string DataReader::Describe(const DataNode& node) {
    switch (node.kind) {
        case DataNode::Kind::Scalar:
            return "\"" + Clip(node.Scalar()) + "\"";
        case DataNode::Kind::Sequence:
            return "a list of " + std::to_string(node.size());
        case DataNode::Kind::Map:
            return "a map";
        default:
            // Null and undefined nodes are both described this way, so `speed:` with no value
            // reads "found nothing".
            return "nothing";
    }
}

// Gives the place to report for a value. When nothing was written, or the value has no position,
// that is the place of its key or of the list around it.
YAML::Mark DataReader::MarkOf(const DataNode& value, const YAML::Mark& key) {
    if (!value.IsDefined() || value.IsNull()) return key;
    YAML::Mark m = value.Mark();
    return m.line < 0 ? key : m;
}

// Charges one unit for each visit to a value, not for each node. A list of ten aliases to one list
// of ten costs over a hundred units though few nodes are written, and this is what stops nested
// aliases from growing without limit.
void DataReader::Spend(const YAML::Mark& at) {
    if (++budget_ > kMaxWork)
        FailMessage(at, "", "expected a file of at most " + std::to_string(kMaxWork) +
                                " values, found more (aliases repeated inside aliases?)");
}

void DataReader::CheckTag(const DataNode& node, const YAML::Mark& at, const std::string& path) const {
    const std::string& tag = node.Tag();
    // "?" marks a plain value and "!" a quoted one. Explicit tags such as !!int are refused,
    // because the type of a value comes from the field it is read into.
    if (!tag.empty() && tag != "?" && tag != "!") Fail(at, path, "a value without a YAML tag", "the tag " + Clip(tag));
}

std::string DataReader::Scalar(const DataNode& node, const YAML::Mark& at, const std::string& path,
                               const std::string& expected) const {
    // A null is not a scalar, so a key with nothing after it is refused here. Types that accept
    // null must test for it before calling this.
    if (!node.IsScalar()) Fail(at, path, expected, Describe(node));
    CheckTag(node, at, path);
    return node.Scalar();
}

double DataReader::Number(const DataNode& node, const YAML::Mark& at, const std::string& path,
                          const std::string& expected) const {
    std::string s = Scalar(node, at, path, expected);
    double v;
    // Quotes make the value text, so "5" in quotes is refused where 5 is accepted. The message
    // says so, as the value would otherwise look right.
    if (node.Tag() == "!") Fail(at, path, expected, "the quoted text " + Describe(node));
    if (!ParseDouble(s, v)) Fail(at, path, expected, Describe(node));
    // Tested while the value is still a double: 1e39 is finite as a double but too large for a
    // float. Fields of type Double go through here as well and have the same limit.
    if (std::abs(v) > std::numeric_limits<float>::max()) Fail(at, path, expected + " within float range", Describe(node));
    return v;
}

// Reads exactly `count` numbers into `out`, which must have room for them. ReadValue passes the
// address of a vector's `x`, so the members must lie one after another as floats.
void DataReader::ReadFloats(const DataNode& node, const YAML::Mark& at, const std::string& path,
                            float* out, size_t count, const std::string& expected) {
    if (!node.IsSequence() || node.size() != count) Fail(at, path, expected, Describe(node));
    for (size_t i = 0; i < count; ++i) {
        // The items do not go through ReadValue, so they are charged here.
        Spend(at);
        const DataNode& e = node[i];
        out[i] = static_cast<float>(Number(e, MarkOf(e, at), path + "[" + std::to_string(i) + "]", "a number"));
    }
}

void DataReader::ReadColor(const DataNode& node, const YAML::Mark& at, const std::string& path, Color& out) {
    const std::string expected = "a colour [r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\"";
    if (node.IsScalar()) {
        CheckTag(node, at, path);
        const std::string& s = node.Scalar();
        // Seven characters are '#' and three pairs of digits; nine add a pair for alpha.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(at, path, expected, Describe(node));
        // Alpha stays 1 when it is not written, in both forms of a colour.
        float c[4] = {1, 1, 1, 1};
        // Runs over three or four pairs. For "#ff8000" the pairs are 255, 128 and 0, which gives
        // 1, about 0.502 and 0.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) Fail(at, path, expected, Describe(node));
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return;
    }
    if (!node.IsSequence() || (node.size() != 3 && node.size() != 4)) Fail(at, path, expected, Describe(node));
    float c[4] = {1, 1, 1, 1};
    // Numbers are read into `c` and checked before `out` is set, so a refused colour leaves the
    // field as it was.
    ReadFloats(node, at, path, c, node.size(), expected);
    for (size_t i = 0; i < node.size(); ++i)
        if (c[i] < 0 || c[i] > 1)
            Fail(MarkOf(node[i], at), path + "[" + std::to_string(i) + "]", "a colour component from 0 to 1",
                 Describe(node[i]));
    out = Color(c[0], c[1], c[2], c[3]);
}

// Reads one value of any type into the memory at `value`, which must hold an object of the type
// that `type` describes, since the casts below are not checked. Lists and records call back into
// it with a greater depth; the other kinds are read where they stand.
void DataReader::ReadValue(const TypeDesc& type, void* value, const DataNode& node,
                           const YAML::Mark& at, const std::string& path, int depth) {
    Spend(at);
    // Each list or record adds one level, so depth 64 is still read and 65 is refused. Without
    // this an alias to one of its own ancestors would recurse until the budget or the stack ran
    // out.
    if (depth > kMaxDepth) FailMessage(at, path, "expected at most " + std::to_string(kMaxDepth) + " levels of nesting, found more");
    switch (type.kind) {
        case TypeKind::Bool: {
            std::string s = Scalar(node, at, path, "true or false");
            if (node.Tag() == "!") Fail(at, path, "true or false", "the quoted text " + Describe(node));
            // These are the accepted spellings; `yes`, `no`, `on` and `off` are refused.
            if (s == "true" || s == "True" || s == "TRUE")
                *static_cast<bool*>(value) = true;
            else if (s == "false" || s == "False" || s == "FALSE")
                *static_cast<bool*>(value) = false;
            else
                Fail(at, path, "true or false", Describe(node));
            break;
        }
        case TypeKind::Int: {
            std::string s = Scalar(node, at, path, "a whole number");
            if (node.Tag() == "!") Fail(at, path, "a whole number", "the quoted text " + Describe(node));
            std::string_view v = s;
            if (!v.empty() && v.front() == '+') v.remove_prefix(1);
            long long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
                double d;
                // Both branches refuse the value, and this picks the message. Too many digits, or
                // a whole number in another form such as 5.0 or 1e3, gets the one with the range;
                // 2.5 gets the plain one.
                if (ec == std::errc::result_out_of_range || (ParseDouble(s, d) && d == std::floor(d)))
                    Fail(at, path, "a whole number from -2147483648 to 2147483647", Describe(node));
                Fail(at, path, "a whole number", Describe(node));
            }
            // The number was read as a long long, so 3000000000 is caught here instead of being
            // cut down to an int.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                Fail(at, path, "a whole number from -2147483648 to 2147483647", Describe(node));
            *static_cast<int*>(value) = static_cast<int>(n);
            break;
        }
        case TypeKind::Float:
            *static_cast<float*>(value) = static_cast<float>(Number(node, at, path, "a number"));
            break;
        case TypeKind::Double:
            *static_cast<double*>(value) = Number(node, at, path, "a number");
            break;
        // Quoting makes no difference here: an unquoted 12 is read as the string "12".
        case TypeKind::String:
            *static_cast<std::string*>(value) = Scalar(node, at, path, "a string");
            break;
        case TypeKind::Vec2:
            ReadFloats(node, at, path, &static_cast<Vec2*>(value)->x, 2, "[x, y]");
            break;
        case TypeKind::Vec3:
            ReadFloats(node, at, path, &static_cast<Vec3*>(value)->x, 3, "[x, y, z]");
            break;
        case TypeKind::Vec4:
            ReadFloats(node, at, path, &static_cast<Vec4*>(value)->x, 4, "[x, y, z, w]");
            break;
        case TypeKind::Color:
            ReadColor(node, at, path, *static_cast<Color*>(value));
            break;
        case TypeKind::Quat: {
            Vec3 e;
            // Rotations are written as three angles in degrees and turned into a quaternion, so
            // nobody has to write its four numbers by hand.
            ReadFloats(node, at, path, &e.x, 3, "Euler angles [pitch, yaw, roll] in degrees");
            *static_cast<Quat*>(value) = Euler(e);
            break;
        }
        case TypeKind::Enum: {
            std::string list;
            std::vector<std::string> names;
            for (auto& [n, v] : type.enumerators) {
                list += (list.empty() ? "" : ", ") + n;
                names.push_back(n);
            }
            std::string expected = "one of " + list;
            std::string s = Scalar(node, at, path, expected);
            // Names must match exactly, case included. The suggestion ignores case, so a name
            // wrong just in its capitals is still pointed out.
            for (auto& [n, v] : type.enumerators)
                if (n == s) {
                    // A match leaves the function. Getting past the loop means that no name
                    // fitted, which is why this case has no break.
                    type.setEnum(value, v);
                    return;
                }
            Fail(at, path, expected, WithNearest(Describe(node), s, names));
        }
        case TypeKind::ObjectRef:
        case TypeKind::ComponentRef:
            ReadReference(type, value, node, at, path);
            break;
        case TypeKind::AssetRef:
            ReadAssetRef(type, value, node, at, path);
            break;
        case TypeKind::List: {
            if (!node.IsSequence()) Fail(at, path, "a list [...] of " + type.element->name, Describe(node));
            size_t n = node.size();
            // The list gets its full size before any item is read. References inside the items are
            // queued by address, so growing the list later would leave those addresses pointing at
            // freed memory.
            type.resize(value, n);
            for (size_t i = 0; i < n; ++i) {
                const DataNode& e = node[i];
                std::string p = path + "[" + std::to_string(i) + "]";
                // A std::vector<bool> has no elements whose address can be taken, so such a list
                // is read through a local bool and set by index.
                if (type.setBoolAt) {
                    bool b = false;
                    ReadValue(TypeOf<bool>(), &b, e, MarkOf(e, at), p, depth + 1);
                    type.setBoolAt(value, i, b);
                } else {
                    ReadValue(*type.element, type.at(value, i), e, MarkOf(e, at), p, depth + 1);
                }
            }
            break;
        }
        case TypeKind::Record:
            ReadRecordFields(type, value, node, at, path, depth + 1);
            break;
    }
}

void DataReader::ReadRecordFields(const TypeDesc& record, void* owner, const DataNode& node,
                                  const YAML::Mark& at, const std::string& path, int depth) {
    if (node.IsNull()) return;  // `Record:` with nothing under it: every field keeps its default
    if (!node.IsMap()) Fail(at, path, "a map of the fields of " + record.name, Describe(node));
    // No list of allowed keys is passed, so unknown ones are caught in the callback, where the
    // record's name and fields are at hand for the message.
    ForEachEntry(node, at, path, nullptr, [&](const std::string& key, const YAML::Mark& keyMark, const DataNode& v) {
        const FieldInfo* f = record.FindField(key);
        // An unknown key is refused and not skipped, so that a misspelled field does not quietly
        // keep its default.
        if (!f) {
            std::vector<std::string> names;
            for (auto& field : record.fields) names.push_back(field.name);
            FailUnknownField(keyMark, path, record.name, names, key);
        }
        // Writes straight into the owner's field, so fields before a refused one stay set. The
        // depth is passed on as it came, because ReadValue has already added the level for this
        // record.
        ReadValue(*f->type, f->Get(owner), v, MarkOf(v, keyMark), path + "." + key, depth);
    });
}

// Checks the form of a reference and queues it. The object it names may not have been read yet, so
// the lookup is left to ResolveRefs.
void DataReader::ReadReference(const TypeDesc& type, void* value, const DataNode& node,
                               const YAML::Mark& at, const std::string& path) {
    auto* ref = static_cast<RefBase*>(value);
    if (node.IsNull()) {
        ref->Reset();
        return;
    }
    const std::string expected = type.kind == TypeKind::ObjectRef
                                     ? "an object reference \"@path/to/object\" or null"
                                     : "a component reference \"@path/to/object\" or \"@path:Class\", or null";
    std::string s = Scalar(node, at, path, expected);
    // The shortest reference is '@' and one more character.
    if (s.size() < 2 || s[0] != '@') Fail(at, path, expected, Describe(node));
    std::string target = s.substr(1), component;
    // Splits at the first colon: "@Tank/Turret:Light" gives the path "Tank/Turret" and the class
    // "Light". An object reference may not name a class.
    if (auto colon = target.find(':'); colon != std::string::npos) {
        component = target.substr(colon + 1);
        target = target.substr(0, colon);
        if (type.kind == TypeKind::ObjectRef) Fail(at, path, "an object reference \"@path/to/object\"", Describe(node));
        // The class is checked now, since that needs no objects. It must exist and be the field's
        // class or one derived from it.
        const ClassInfo* cls = ClassInfo::Find(component);
        if (!cls) FailUnknownClass(at, path, "a component class after ':'", component);
        const ClassInfo* want = type.refClass();
        if (!cls->IsA(*want)) Fail(at, path, "a " + want->name + " (or a class derived from it)", cls->name);
    }
    if (target.empty() || target.front() == '/' || target.back() == '/' || target.find("//") != std::string::npos)
        Fail(at, path, expected, Describe(node));
    // Null until it is resolved. The queue keeps the address of the reference, so the object that
    // holds it must stay where it is until then; position, path and text are kept for the message
    // if the lookup fails.
    ref->Reset();
    pending_.push_back({ref, &type, target, component, at, path, s});
}

// Returns an asset or throws, so callers need not test for null.
std::shared_ptr<const Asset> DataReader::FindAsset(const std::string& kind, const std::string& name,
                                                   const YAML::Mark& at, const std::string& path,
                                                   const std::string& written) const {
    std::string err;
    std::shared_ptr<const Asset> a = assets_ ? assets_->Find(kind, name, &err) : nullptr;
    if (a) return a;
    // Begins with "no ", as the test below expects of a missing asset. Any other text is taken as
    // a message from the asset's own file.
    if (!assets_) err = "no assets to look in";
    // A file that exists but is refused reports its own position; this one says who needed it.
    if (err.rfind("no ", 0) != 0) {
        // That message already names a place in the asset's file, so it is kept whole, and a
        // second line adds the place in this file that asked for the asset.
        int line = at.line < 0 ? 1 : at.line + 1, column = at.column < 0 ? 1 : at.column + 1;
        throw DataError(err + "\n  needed by " + file_ + ":" + std::to_string(line) + ":" +
                        std::to_string(column) + (path.empty() ? "" : ": " + path));
    }
    Fail(at, path, "an existing " + kind, "\"" + Clip(written) + "\" (" + err + ")");
}

void DataReader::ReadAssetRef(const TypeDesc& type, void* value, const DataNode& node,
                              const YAML::Mark& at, const std::string& path) {
    if (node.IsNull()) {
        type.setAsset(value, nullptr);
        return;
    }
    const std::string expected = "a " + type.assetKind + " reference \"" + type.assetKind + ":Name\" or null";
    std::string s = Scalar(node, at, path, expected);
    auto colon = s.find(':');
    // The part before the first colon must be exactly the field's kind, and a name must follow it.
    // Further colons belong to the name.
    if (colon == std::string::npos || s.substr(0, colon) != type.assetKind || colon + 1 == s.size())
        Fail(at, path, expected, Describe(node));
    auto a = FindAsset(type.assetKind, s.substr(colon + 1), at, path, s);
    // The kind in the text has matched by now, but setAsset can still turn the asset down, and
    // that is reported at this reference.
    if (!type.setAsset(value, a)) Fail(at, path, expected, "an asset of another type");
}

}  // namespace engine
