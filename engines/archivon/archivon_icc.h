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
// A CMYK output profile of version 2 that maps the device's inks to sRGB
// as a viewer without a profile does (each ink takes its share of the
// light, black all of it); empty when lcms2 fails.
std::string CmykProfile();

} // namespace archivon
