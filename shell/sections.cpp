/*
 * Looks up a section's name and root label by enumerator value, so rows must follow the enum's
 * order.
 */
#include "shell/sections.h"

namespace {

const SectionInfo kSections[kSectionCount] = {
    {"عنوان الوحدة", "rr"}, {"ملخص الوحدة", "rr1"},     {"أسئلة على الوحدة", "rr2"},
    {"تعليمات", "rr3"},     {" الكتاب المدرسى", "rr4"},
};

}  // namespace

const SectionInfo& sectionInfo(Section s) { return kSections[static_cast<int>(s)]; }
