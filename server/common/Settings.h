#pragma once
// The maker's details that the configuration file, the About message and the page footer
// show. They are settings of the build, kept in one place.

#include <string_view>

namespace pelmora::settings {

inline constexpr std::string_view kMakerName = "Mirenvale Care Systems";
inline constexpr std::string_view kMakerAddress = "14 Linden Row";
inline constexpr std::string_view kMakerCityZip = "Harwick, ME 04011";
inline constexpr std::string_view kMakerPhone = "(207) 555-0142";
inline constexpr std::string_view kMakerEmail = "support@mirenvale.example";
inline constexpr std::string_view kMakerWebAddress = "www.mirenvale.example";
inline constexpr std::string_view kProductWebAddress = "http://www.mirenvale.example/pelmora";
inline constexpr std::string_view kRightsNotice =
    "Copyright (c) 2026 Mirenvale Care Systems. All rights reserved.";

} // namespace pelmora::settings
