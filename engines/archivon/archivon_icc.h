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
    // The number of colour components of the profile's colour space.
    int components = 0;
    // A class an ICCBased colour space may use: input, output, monitor or colour space.
    bool deviceClassForSpaces = false;
};

ProfileFacts ReadProfile(const std::string& data);
// An sRGB profile of version 2, which every level accepts; empty when lcms2 fails.
std::string SrgbProfile();
// A CMYK output profile of version 2 that maps the device's inks to sRGB
// as a viewer without a profile does (each ink takes its share of the
// light, black all of it); empty when lcms2 fails.
std::string CmykProfile();
// A gray profile of version 2 (D50, gamma 2.2); empty when lcms2 fails.
std::string GrayProfile();
// The engine's profile of 1 (gray), 3 (sRGB) or 4 (CMYK) components; empty for another count.
std::string ProfileOfComponents(int components);

} // namespace archivon
