// Font assets of the movies and the free faces that stand for them.
#pragma once

#include <string>
#include <vector>

struct FontAsset {
    std::string asset;               // "Font_48"
    std::string family;              // the family as texts name it ("Simplified Arabic")
    std::vector<std::string> faces;  // shipped faces, in the order Pango should try them
};

// Every font asset of the movies.
const std::vector<FontAsset>& fontAssets();

// Called by a class before it builds its texts. An unknown asset writes a trace line.
bool registerFont(const std::string& asset);

// Pango family list for a family named in a text ("Noto Naskh Arabic,Amiri").
// An unknown family falls back to the Naskh list, with one trace line per name.
std::string resolveFamily(const std::string& family);
