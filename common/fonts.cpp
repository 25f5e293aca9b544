/*
 * Maps the font assets and family names used by the movies to lists of substitute faces. One
 * static table serves both lookups: registerFont goes by asset name and merely reports whether it
 * is listed, while resolveFamily goes by family name and returns the faces joined with commas.
 * Neither changes the table, so a family can be resolved without any font having been registered.
 */
#include "common/fonts.h"

#include "common/display.h"

#include <set>

namespace {

// Arabic faces lack Latin letters or brackets; the later faces of a list fill those in.
const std::vector<std::string> kNaskh = {"Noto Naskh Arabic", "Amiri"};
const std::vector<std::string> kTraditional = {"Amiri", "Noto Naskh Arabic"};
const std::vector<std::string> kSans = {"Liberation Sans", "Noto Sans Arabic"};
const std::vector<std::string> kKufi = {"Noto Kufi Arabic", "Noto Sans Arabic", "Liberation Sans"};
const std::vector<std::string> kMono = {"Liberation Mono", "Noto Sans Arabic"};

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    // Blanks alone give an empty string; without this return, npos would reach substr as a start
    // position and throw.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string joined(const std::vector<std::string>& faces) {
    std::string out;
    for (auto& f : faces) {
        if (!out.empty()) out += ',';
        out += f;
    }
    return out;
}

}  // namespace

const std::vector<FontAsset>& fontAssets() {
    static const std::vector<FontAsset> table = {
        {"Font_48", "Simplified Arabic", kNaskh},
        {"Font_49", "Arial", kSans},
        {"Font_50", "Traditional Arabic", kTraditional},
        {"Font2_51", "ALW Cool Hashimy.", kKufi},
        {"Font_52", "ALW Cool Hijaz. ", kKufi},
        {"Font_53", "Arial", kSans},
        {"Font_6", "AXtManal", kNaskh},
        {"Font_7", "Arial", kSans},
        {"Font1_8", "Miriam Fixed", kMono},
    };
    return table;
}

bool registerFont(const std::string& asset) {
    for (auto& f : fontAssets())
        if (f.asset == asset) return true;
    trace("registerFont: unknown font asset \"" + asset + "\"");
    return false;
}

std::string resolveFamily(const std::string& family) {
    // Stored family names carry stray blanks ("ALW Cool Hijaz. "); match them either way.
    const std::string key = trimmed(family);
    // The first match wins. "Arial" stands in the table three times, but with the same faces, so
    // the order of those rows does not matter.
    for (auto& f : fontAssets())
        if (trimmed(f.family) == key) return joined(f.faces);
    static std::set<std::string> reported;
    if (reported.insert(family).second) trace("text: unknown font family \"" + family + "\", using Naskh");
    return joined(kNaskh);
}
