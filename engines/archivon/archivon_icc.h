// ICC profiles read and made with lcms2.
#pragma once

#include <string>

namespace archivon {

enum class ProfileSpace { None, Gray, Rgb, Cmyk };

struct ProfileFacts {
    bool valid = false;
    ProfileSpace space = ProfileSpace::None;
    // An output ('prtr') or monitor ('mntr') profile.
    bool outputOrMonitor = false;
    int majorVersion = 0;
};

ProfileFacts ReadProfile(const std::string& data);
// An sRGB profile of version 2, which every level accepts; empty when lcms2 fails.
std::string SrgbProfile();

} // namespace archivon
