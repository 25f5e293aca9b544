// The unit's sections in their order. A section has the same name wherever it shows.
#pragma once

enum class Section { UnitTitle, Summary, Questions, Instructions, Book };
inline constexpr int kSectionCount = 5;

struct SectionInfo {
    const char* name;   // as the menus and the heading show it
    const char* label;  // frame label of the root sequence
};
const SectionInfo& sectionInfo(Section s);
