// Header, credit and contact settings shown by the unit. Neutral values of our own.
#pragma once

namespace settings {
inline constexpr const char* publisherName = "دار المعرفة للنشر التعليمى";
inline constexpr const char* publisherCentre = "مركز تطوير المناهج الرقمية";
inline constexpr const char* creditLine = ".إعداد وتنفيذ فريق التعلم الرقمى بمركز تطوير المناهج";
inline constexpr const char* contactWeb = "www.example.org";
inline constexpr const char* contactEmail = "unit3@example.org";
}  // namespace settings
