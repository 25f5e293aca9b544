// Header, credit and contact settings shown by the unit. Neutral values of our own.
#pragma once

namespace settings {
inline constexpr const char* publisherName = "دار السنبلة الزرقاء للنشر التعليمى";
inline constexpr const char* publisherCentre = "مركز واحة القلم للوسائط التعليمية";
inline constexpr const char* creditLine = ".إعداد وتنفيذ فريق التعلم الرقمى بمركز واحة القلم";
inline constexpr const char* contactWeb = "www.example.org";
inline constexpr const char* contactEmail = "unit3@example.org";
}  // namespace settings
