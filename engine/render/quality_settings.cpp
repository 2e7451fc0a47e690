/*
 * Keeps one level index for the whole program, pointing into a fixed table, and a counter that
 * tells caches when it has changed.
 */
#include "engine/render/quality_settings.h"

#include "engine/math/math.h"

namespace engine {

namespace {

const std::vector<QualityLevel>& Levels() {
    // Filled by position, so the values must follow the order of QualityLevel's fields.
    static const std::vector<QualityLevel> levels{
        {"Low", 0.4f, 0.35f, false, false, 32},
        {"Med", 0.7f, 0.6f, true, true, 64},
        {"High", 1.0f, 1.0f, true, true, 128},
    };
    return levels;
}

// Must be a valid index from the start, since current() doesn't clamp it.
int gLevel = 2;
int gVersion = 0;

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (auto& l : Levels()) out.push_back(l.name);
        return out;
    }();
    return n;
}

int QualitySettings::GetQualityLevel() { return gLevel; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    int clamped = Clamp(index, 0, static_cast<int>(Levels().size()) - 1);
    // Choosing the current level again leaves the version alone, so nothing is rebuilt for it; an
    // index of 99 counts as 2 here.
    if (clamped == gLevel) return;
    gLevel = clamped;
    ++gVersion;
}

const QualityLevel& QualitySettings::current() { return Levels()[static_cast<size_t>(gLevel)]; }

const QualityLevel& QualitySettings::level(int index) {
    return Levels()[static_cast<size_t>(Clamp(index, 0, static_cast<int>(Levels().size()) - 1))];
}

int QualitySettings::version() { return gVersion; }

}  // namespace engine
