#include "engines/archivon/archivon_icc.h"

#include <lcms2.h>

#include <mutex>

namespace archivon {

ProfileFacts ReadProfile(const std::string& data)
{
    ProfileFacts facts;
    if (data.size() < 128) {
        return facts;
    }
    cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
    if (profile == nullptr) {
        return facts;
    }
    facts.valid = true;
    switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData: facts.space = ProfileSpace::Gray; break;
    case cmsSigRgbData: facts.space = ProfileSpace::Rgb; break;
    case cmsSigCmykData: facts.space = ProfileSpace::Cmyk; break;
    default: break;
    }
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile);
    facts.outputOrMonitor = deviceClass == cmsSigOutputClass || deviceClass == cmsSigDisplayClass;
    facts.majorVersion = static_cast<int>(cmsGetEncodedICCversion(profile) >> 24);
    cmsCloseProfile(profile);
    return facts;
}

std::string SrgbProfile()
{
    static std::once_flag once;
    static std::string profile;
    std::call_once(once, [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        if (srgb == nullptr) {
            return;
        }
        cmsSetProfileVersion(srgb, 2.1);
        cmsUInt32Number size = 0;
        if (cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
            std::string bytes(size, '\0');
            if (cmsSaveProfileToMem(srgb, bytes.data(), &size)) {
                bytes.resize(size);
                profile = std::move(bytes);
            }
        }
        cmsCloseProfile(srgb);
    });
    return profile;
}

} // namespace archivon
