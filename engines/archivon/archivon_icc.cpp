/*
 * Reads facts out of ICC profile bytes with lcms2 and builds the gray, sRGB and CMYK profiles the
 * engine can supply itself. The three public makers each build their profile once, under a static
 * once_flag, and hand out the cached bytes from then on, so a failed build stays an empty string
 * for the life of the process. The CMYK profile has no built-in maker: two sampler callbacks fill
 * its tables through a pair of sRGB and Lab transforms passed along as cargo. SavedProfile is the
 * last step of all three builds.
 */
#include "engines/archivon/archivon_icc.h"

#include <lcms2.h>

#include <algorithm>
#include <mutex>

namespace archivon {

ProfileFacts ReadProfile(const std::string& data)
{
    ProfileFacts facts;
    // An ICC header alone takes 128 bytes, so anything shorter cannot be a profile and keeps the
    // default facts, with valid false.
    if (data.size() < 128) {
        return facts;
    }
    cmsHPROFILE profile = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
    if (profile == nullptr) {
        return facts;
    }
    // Valid means that lcms2 could open the bytes. A space other than the three below, Lab for
    // example, still leaves valid true with space None.
    facts.valid = true;
    switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData:
        facts.space = ProfileSpace::Gray;
        break;
    case cmsSigRgbData:
        facts.space = ProfileSpace::Rgb;
        break;
    case cmsSigCmykData:
        facts.space = ProfileSpace::Cmyk;
        break;
    default:
        break;
    }
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile);
    facts.outputOrMonitor = deviceClass == cmsSigOutputClass || deviceClass == cmsSigDisplayClass;
    // Device link, abstract and named colour profiles leave both flags false.
    facts.deviceClassForSpaces =
        facts.outputOrMonitor || deviceClass == cmsSigInputClass || deviceClass == cmsSigColorSpaceClass;
    facts.components = static_cast<int>(cmsChannelsOf(cmsGetColorSpace(profile)));
    // The encoded version holds the major number in its top byte: 0x02100000 gives 2 and
    // 0x04300000 gives 4.
    facts.majorVersion = static_cast<int>(cmsGetEncodedICCversion(profile) >> 24);
    cmsCloseProfile(profile);
    return facts;
}

namespace {

// Asks lcms2 for the size with a null buffer first, then saves into a buffer of that size. Any
// failure, a null profile included, gives an empty string. The profile stays open and the caller
// closes it.
std::string SavedProfile(cmsHPROFILE profile)
{
    std::string bytes;
    cmsUInt32Number size = 0;
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.assign(size, '\0');
        if (cmsSaveProfileToMem(profile, bytes.data(), &size)) {
            bytes.resize(size);
        } else {
            bytes.clear();
        }
    }
    return bytes;
}

// The transforms between sRGB and Lab that the CMYK profile's tables are
// sampled through.
struct LabTransforms {
    // Both handles belong to MakeCmykProfile, which deletes them once the tables are sampled.
    cmsHTRANSFORM toLab = nullptr;
    cmsHTRANSFORM fromLab = nullptr;
};

// Each ink removes its share of one light and black dims all three. Cyan at full and black at half
// give red 0 * 0.5 = 0, green and blue 1 * 0.5 = 0.5. The result 1 lets the sampling go on; 0
// would stop it.
cmsInt32Number CmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double k = in[3] / 65535.0;
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = (1.0 - in[i] / 65535.0) * (1.0 - k);
    }
    cmsCIELab lab;
    cmsDoTransform(static_cast<LabTransforms*>(cargo)->toLab, rgb, &lab, 1);
    // The version 2 Lab encoding is the one that the 16-bit tables of a version 2 profile hold.
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

// The inverse of CmykToLab with as much black as the colour allows. For rgb 0.2, 0.5, 0.4 black is
// 1 - 0.5 = 0.5, cyan (0.8 - 0.5) / 0.5 = 0.6, magenta 0 and yellow 0.2; back again, (1 - 0.6) *
// (1 - 0.5) is the red of 0.2.
cmsInt32Number LabToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    double rgb[3];
    cmsDoTransform(static_cast<LabTransforms*>(cargo)->fromLab, &lab, rgb, 1);
    // Many Lab grid points lie outside sRGB and come back below 0 or above 1, which would push
    // black out of the range the 16-bit casts can hold.
    for (double& value : rgb) {
        value = std::clamp(value, 0.0, 1.0);
    }
    const double k = 1.0 - std::max({rgb[0], rgb[1], rgb[2]});
    for (int i = 0; i < 3; ++i) {
        // Pure black has k = 1, where the division would be by zero; it is printed with black ink
        // alone.
        const double ink = k < 1.0 ? (1.0 - rgb[i] - k) / (1.0 - k) : 0.0;
        out[i] = static_cast<cmsUInt16Number>(std::clamp(ink, 0.0, 1.0) * 65535.0 + 0.5);
    }
    out[3] = static_cast<cmsUInt16Number>(k * 65535.0 + 0.5);
    return 1;
}

// A pipeline of one table, sampled through the transforms.
cmsPipeline* SampledTable(int points, cmsUInt32Number inputs, cmsUInt32Number outputs, cmsSAMPLER16 sampler,
                          LabTransforms& transforms)
{
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(points), inputs, outputs, nullptr);
    // Once inserted, the table belongs to the pipeline and is freed with it. Until then the two
    // are separate, so the failure path frees each on its own.
    if (pipeline == nullptr || table == nullptr || !cmsStageSampleCLut16bit(table, sampler, &transforms, 0) ||
        !cmsPipelineInsertStage(pipeline, cmsAT_END, table)) {
        if (table != nullptr) {
            cmsStageFree(table);
        }
        if (pipeline != nullptr) {
            cmsPipelineFree(pipeline);
        }
        return nullptr;
    }
    return pipeline;
}

std::string MakeCmykProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    LabTransforms transforms;
    if (srgb != nullptr && lab != nullptr) {
        transforms.toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
        transforms.fromLab = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
    }
    std::string bytes;
    cmsHPROFILE cmyk = cmsCreateProfilePlaceholder(nullptr);
    if (cmyk != nullptr && transforms.toLab != nullptr && transforms.fromLab != nullptr) {
        // The version has to be set before the tags, because lcms2 chooses the stored type of a
        // tag by it.
        cmsSetProfileVersion(cmyk, 2.1);
        cmsSetDeviceClass(cmyk, cmsSigOutputClass);
        cmsSetColorSpace(cmyk, cmsSigCmykData);
        cmsSetPCS(cmyk, cmsSigLabData);
        cmsMLU* text = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(text, "en", "US", "Uncalibrated CMYK");
        // The grid grows with the power of the inputs: 9 points over four inks are 6561 nodes, 17
        // over three Lab axes 4913.
        cmsPipeline* toPcs = SampledTable(9, 4, 3, CmykToLab, transforms);
        cmsPipeline* fromPcs = SampledTable(17, 3, 4, LabToCmyk, transforms);
        // lcms2 copies what cmsWriteTag is given, so one text can serve two tags and the text and
        // pipelines are still freed here.
        if (text != nullptr && toPcs != nullptr && fromPcs != nullptr &&
            cmsWriteTag(cmyk, cmsSigProfileDescriptionTag, text) && cmsWriteTag(cmyk, cmsSigCopyrightTag, text) &&
            cmsWriteTag(cmyk, cmsSigMediaWhitePointTag, cmsD50_XYZ()) && cmsWriteTag(cmyk, cmsSigAToB0Tag, toPcs) &&
            cmsWriteTag(cmyk, cmsSigBToA0Tag, fromPcs)) {
            bytes = SavedProfile(cmyk);
        }
        for (cmsPipeline* pipeline : {toPcs, fromPcs}) {
            if (pipeline != nullptr) {
                cmsPipelineFree(pipeline);
            }
        }
        if (text != nullptr) {
            cmsMLUfree(text);
        }
    }
    for (cmsHTRANSFORM transform : {transforms.toLab, transforms.fromLab}) {
        if (transform != nullptr) {
            cmsDeleteTransform(transform);
        }
    }
    for (cmsHPROFILE profile : {cmyk, srgb, lab}) {
        if (profile != nullptr) {
            cmsCloseProfile(profile);
        }
    }
    return bytes;
}

} // namespace

std::string SrgbProfile()
{
    static std::once_flag once;
    static std::string profile;
    std::call_once(once, [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        if (srgb != nullptr) {
            // lcms2 makes its built-in sRGB profile as version 4, so the version is lowered before
            // saving.
            cmsSetProfileVersion(srgb, 2.1);
            profile = SavedProfile(srgb);
            cmsCloseProfile(srgb);
        }
    });
    return profile;
}

std::string CmykProfile()
{
    static std::once_flag once;
    static std::string profile;
    std::call_once(once, [] { profile = MakeCmykProfile(); });
    return profile;
}

std::string GrayProfile()
{
    static std::once_flag once;
    static std::string profile;
    std::call_once(once, [] {
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsHPROFILE gray = gamma != nullptr ? cmsCreateGrayProfile(cmsD50_xyY(), gamma) : nullptr;
        if (gray != nullptr) {
            cmsSetProfileVersion(gray, 2.1);
            profile = SavedProfile(gray);
            cmsCloseProfile(gray);
        }
        // The profile holds its own copy of the curve, so the curve is freed whether or not the
        // profile was made.
        if (gamma != nullptr) {
            cmsFreeToneCurve(gamma);
        }
    });
    return profile;
}

std::string ProfileOfComponents(int components)
{
    return components == 1 ? GrayProfile() : components == 3 ? SrgbProfile() : components == 4 ? CmykProfile() : "";
}

} // namespace archivon
